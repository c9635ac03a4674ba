#pragma once

#include "micro/fusefilter.h"

#include "app/pointerawareview.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace kestrane {
class FusePicker;
}

// The fuse list, FuseBox: the picker's lines in a fixed-width font, as descriptions lay their
// texts out in 68 columns. A new list is shown in place: the lines that stay keep their items,
// only changed texts are set, and the keyboard's line and the scroll position stay where they
// were. No line is selected after an update, as no line is after a click.
//
// A filter hides the options whose text lacks the words typed, both lines of a wrapped option
// alike; the rows keep their positions, so a row is always the picker's line of that number.
// Ctrl+Up and Ctrl+Down move to the previous or next line that shows a field's chosen value;
// typing a letter hands it to the filter field (typed()). A click on a line, or Enter or Space on
// the current one, chooses its option (optionChosen()).
class FuseListWidget : public PointerAwareView<QListWidget> {
    Q_OBJECT
public:
    explicit FuseListWidget(QWidget* parent);

    // The picker is kept and read again when the filter changes: it must outlive the widget or
    // be shown again before then.
    void showList(const kestrane::FusePicker& picker);
    void setFilter(const QString& words);
    // Moves to the next (direction 1) or previous (-1) shown line with a chosen value; false
    // when there is none that way.
    bool moveToChosenValue(int direction);
    // Makes a shown line current when the current one is hidden or there is none.
    void moveOntoShownLine();

    // Wide enough for a whole line: the prefix and 68 characters.
    QSize sizeHint() const override;

signals:
    void typed(const QString& text);
    // The line clicked or the keyboard's line; -1 when there is none.
    void optionChosen(int line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void replaceLines(const std::vector<std::string>& lines);
    void applyFilter();
    bool isShown(int row) const;

    const kestrane::FusePicker* picker_ = nullptr;
    std::vector<std::string> lines_; // the texts of the rows, as the picker gave them
    std::vector<bool> hidden_;       // the rows hidden by the filter
    kestrane::FuseFilter filter_;
};
