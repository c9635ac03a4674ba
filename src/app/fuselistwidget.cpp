#include "app/fuselistwidget.h"

#include "micro/fuselist.h"
#include "micro/fusepicker.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// The widest line: "   " before the 68 characters of a continued text.
constexpr int WidestLine = 3 + 68;

QString lineText(const std::string& line)
{
    return QString::fromStdString(line);
}

} // namespace

FuseListWidget::FuseListWidget(QWidget* parent)
    : PointerAwareView<QListWidget>(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* line) { emit optionChosen(row(line)); });
}

void FuseListWidget::showList(const kestrane::FusePicker& picker)
{
    picker_ = &picker;
    const int current = currentRow();
    const int scrolled = verticalScrollBar()->value();
    replaceLines(picker.lines());
    applyFilter();
    clearSelection();
    if (current >= 0 && count() > 0) {
        setCurrentRow(std::min(current, count() - 1), QItemSelectionModel::NoUpdate);
        moveOntoShownLine();
    }
    verticalScrollBar()->setValue(scrolled);
}

// Only the run of lines between the unchanged start and the unchanged end is touched: its texts
// are set where they differ, and the rows it gains or loses are added or removed in one step.
void FuseListWidget::replaceLines(const std::vector<std::string>& lines)
{
    const std::size_t oldCount = lines_.size();
    const std::size_t newCount = lines.size();
    std::size_t first = 0;
    while (first < oldCount && first < newCount && lines_[first] == lines[first])
        ++first;
    std::size_t tail = 0;
    while (tail < oldCount - first && tail < newCount - first
           && lines_[oldCount - 1 - tail] == lines[newCount - 1 - tail])
        ++tail;
    const std::size_t oldRun = oldCount - first - tail;
    const std::size_t newRun = newCount - first - tail;
    const std::size_t kept = std::min(oldRun, newRun);
    for (std::size_t i = first; i < first + kept; ++i)
        if (lines_[i] != lines[i])
            item(static_cast<int>(i))->setText(lineText(lines[i]));

    const auto at = static_cast<int>(first + kept);
    if (newRun > oldRun) {
        QStringList added;
        added.reserve(static_cast<qsizetype>(newRun - oldRun));
        for (std::size_t i = first + kept; i < first + newRun; ++i)
            added << lineText(lines[i]);
        insertItems(at, added);
        hidden_.insert(hidden_.begin() + at, newRun - oldRun, false);
    } else if (oldRun > newRun) {
        const auto removed = static_cast<int>(oldRun - newRun);
        for (int row = at; row < at + removed; ++row)
            if (hidden_[static_cast<std::size_t>(row)])
                setRowHidden(row, false);
        model()->removeRows(at, removed);
        hidden_.erase(hidden_.begin() + at, hidden_.begin() + at + removed);
    }
    lines_ = lines;
}

void FuseListWidget::setFilter(const QString& words)
{
    filter_ = kestrane::FuseFilter(words.toStdString());
    applyFilter();
    moveOntoShownLine();
}

void FuseListWidget::applyFilter()
{
    if (!picker_)
        return;
    const std::vector<int>& lineMap = picker_->lineMap();
    const kestrane::FuseStream& options = picker_->options();
    for (std::size_t row = 0; row < hidden_.size(); ++row) {
        const bool hide = !filter_.isEmpty() && row < lineMap.size()
                          && !filter_.matches(options[static_cast<std::size_t>(lineMap[row])].Description);
        if (hide != hidden_[row]) {
            setRowHidden(static_cast<int>(row), hide);
            hidden_[row] = hide;
        }
    }
}

bool FuseListWidget::isShown(int row) const
{
    return row >= 0 && row < count() && !hidden_[static_cast<std::size_t>(row)];
}

void FuseListWidget::moveOntoShownLine()
{
    const int current = currentRow();
    if (isShown(current))
        return;
    const int from = std::max(current, 0);
    int row = from;
    while (row < count() && !isShown(row))
        ++row;
    if (row == count()) { // none below: the nearest above
        row = std::min(from, count() - 1);
        while (row >= 0 && !isShown(row))
            --row;
    }
    if (row >= 0)
        setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

bool FuseListWidget::moveToChosenValue(int direction)
{
    if (!picker_)
        return false;
    const std::vector<int> chosen = kestrane::chosenValueLines(picker_->lineMap(), picker_->options());
    const int current = currentRow();
    int target = -1;
    if (direction > 0) {
        const auto next =
            std::find_if(chosen.begin(), chosen.end(), [&](int line) { return line > current && isShown(line); });
        target = next == chosen.end() ? -1 : *next;
    } else {
        const auto previous = std::find_if(
            chosen.rbegin(), chosen.rend(), [&](int line) { return (current < 0 || line < current) && isShown(line); });
        target = previous == chosen.rend() ? -1 : *previous;
    }
    if (target < 0)
        return false;
    setCurrentRow(target, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(target), QAbstractItemView::PositionAtCenter);
    return true;
}

QSize FuseListWidget::sizeHint() const
{
    const int text = fontMetrics().horizontalAdvance(QString(WidestLine, QLatin1Char('M')));
    // The item's text margins on both sides, the frame, the vertical scroll bar, and a character
    // to spare for rounding and for the splitter handle, which splitters leave out of their hints.
    const int textMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int chrome = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 2 * spacing();
    const int spare = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    return {text + textMargins + chrome + spare, QListWidget::sizeHint().height()};
}

void FuseListWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        emit optionChosen(currentRow());
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveToChosenValue(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    const QString text = event->text();
    const bool plainTyping = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainTyping && !text.isEmpty() && text.front().isPrint() && !text.front().isSpace()) {
        emit typed(text);
        return;
    }
    QListWidget::keyPressEvent(event);
}
