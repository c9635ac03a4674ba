#pragma once

#include "project/avrdudeprogrammers.h"

#include <QComboBox>

#include <string>

// The programmer list: one entry per programmer of the core's list, at its position, showing
// "id — description" and holding the id. A project may name a programmer the list lacks: it
// shows as one extra entry at the end, kept until another programmer is shown. Entries that the
// installed avrdude does not know are marked, never hidden or moved.
class ProgrammerComboBox : public QComboBox {
public:
    explicit ProgrammerComboBox(QWidget* parent);

    // avrdude's id of the selected entry; empty when nothing is selected.
    std::string selectedId() const;
    // Selects the entry of this id, adding the extra entry for an id the list lacks; an empty
    // id selects nothing.
    void selectId(const std::string& id);
    // Marks the entries avrdude does not know; an answer that lists nothing marks nothing.
    void markUnknownTo(const kestrane::AvrdudeProgrammers& avrdude);

    void showPopup() override;

private:
    void showMark(int index);
    void showCurrentEntryAsHint();
    void removeExtraEntry();

    kestrane::AvrdudeProgrammers avrdude_;
};
