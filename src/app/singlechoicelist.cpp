#include "app/singlechoicelist.h"

#include "app/listboxes.h"

#include <QSignalBlocker>

#include <algorithm>
#include <utility>

SingleChoiceList::SingleChoiceList(QWidget* parent)
    : PointerAwareView<QListWidget>(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &SingleChoiceList::selectionMoved);
    connect(this, &QListWidget::itemClicked, this, &SingleChoiceList::entryClicked);
}

void SingleChoiceList::keep(int row)
{
    kept_ = row;
}

void SingleChoiceList::returnToKept()
{
    if (kept_ >= 0 && kept_ < count())
        selectQuietly(kept_);
}

void SingleChoiceList::scrollToSelected()
{
    if (QListWidgetItem* selected = currentItem())
        scrollToItem(selected, QAbstractItemView::PositionAtCenter);
}

void SingleChoiceList::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    if (std::exchange(firstShow_, false))
        scrollToSelected();
}

void SingleChoiceList::mousePressEvent(QMouseEvent* event)
{
    movedSincePress_ = false;
    QListWidget::mousePressEvent(event);
}

void SingleChoiceList::selectionMoved()
{
    int row = selectedRow(this);
    if (row < 0) {
        if (count() == 0)
            return;
        // Deselected: the entry taken up comes back. With none taken up yet, the entry the
        // keyboard rests on is chosen instead.
        row = kept_ >= 0 && kept_ < count() ? kept_ : std::max(currentRow(), 0);
        selectQuietly(row);
    }
    if (row == kept_)
        return;
    movedSincePress_ = true;
    emit choiceMade();
}

void SingleChoiceList::entryClicked()
{
    if (std::exchange(movedSincePress_, false))
        return;
    emit choiceMade();
}

void SingleChoiceList::selectQuietly(int row)
{
    const QSignalBlocker quiet(this);
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}
