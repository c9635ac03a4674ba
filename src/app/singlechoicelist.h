#pragma once

#include "app/pointerawareview.h"

#include <QListWidget>

// A list box whose one selected entry stays put: while the list has entries exactly one is
// selected, and whatever moves the selection (a click, Ctrl+click, Ctrl+Space, the keys, a mouse
// drag from one entry to another) is reported once as choiceMade(). A click on the entry already
// selected is a choice too. Nothing deselects: a Ctrl+click or Ctrl+Space on the selected entry
// leaves it selected.
//
// The owner acts on a choice and then calls keep() with the entry it took up, or
// returnToKept() when it could not, so that the list never shows an entry nobody took up.
class SingleChoiceList : public PointerAwareView<QListWidget> {
    Q_OBJECT
public:
    explicit SingleChoiceList(QWidget* parent);

    void keep(int row);
    int keptRow() const { return kept_; }
    // Selects the kept entry again, without reporting it.
    void returnToKept();
    // Brings the selected entry to the middle of the view; the first showing does it too, as a
    // list that was never shown has no size to scroll by.
    void scrollToSelected();

signals:
    void choiceMade();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void selectionMoved();
    void entryClicked();
    void selectQuietly(int row);

    int kept_ = -1;
    // The selection moved since the last mouse press: the click that ends the press is no choice
    // of its own.
    bool movedSincePress_ = false;
    bool firstShow_ = true;
};
