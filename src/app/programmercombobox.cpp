#include "app/programmercombobox.h"

#include "project/programmers.h"

#include <QAbstractItemView>
#include <QPalette>

namespace {

constexpr int IdRole = Qt::UserRole;
constexpr int EntryRole = Qt::UserRole + 1; // the entry's text without a mark
constexpr int ExtraEntry = static_cast<int>(kestrane::Programmers.size());

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ProgrammerComboBox::ProgrammerComboBox(QWidget* parent)
    : QComboBox(parent)
{
    for (const kestrane::Programmer& programmer : kestrane::Programmers) {
        const QString entry = QString::fromStdString(kestrane::programmerEntry(programmer));
        addItem(entry, utf8(programmer.id));
        setItemData(count() - 1, entry, EntryRole);
    }
    setEditable(false);
    setCurrentIndex(-1);
    // The descriptions are long: the closed box shows what fits, the open list all of it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // The closed box cuts the entry short: its hint shows it whole.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { showCurrentEntryAsHint(); });
}

std::string ProgrammerComboBox::selectedId() const
{
    return currentIndex() < 0 ? std::string() : currentData(IdRole).toString().toStdString();
}

void ProgrammerComboBox::selectId(const std::string& id)
{
    removeExtraEntry();
    if (id.empty()) {
        setCurrentIndex(-1);
        return;
    }
    const int position = kestrane::programmerPosition(id);
    if (position >= 0) {
        setCurrentIndex(position);
        return;
    }
    const QString name = QString::fromStdString(id);
    addItem(name, name);
    setItemData(ExtraEntry, name + QStringLiteral(" \u2014 named by the project"), EntryRole);
    showMark(ExtraEntry);
    setCurrentIndex(ExtraEntry);
}

void ProgrammerComboBox::markUnknownTo(const kestrane::AvrdudeProgrammers& avrdude)
{
    avrdude_ = avrdude;
    for (int i = 0; i < count(); ++i)
        showMark(i);
    showCurrentEntryAsHint();
}

void ProgrammerComboBox::showCurrentEntryAsHint()
{
    setToolTip(currentIndex() < 0 ? QString() : itemText(currentIndex()));
}

void ProgrammerComboBox::showPopup()
{
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->frameWidth() * 2);
    QComboBox::showPopup();
}

// An entry's text and look: grey with the mark when avrdude does not know it, and a tooltip
// saying why an entry stands out.
void ProgrammerComboBox::showMark(int index)
{
    const bool unknown = avrdude_.unknown(itemData(index, IdRole).toString().toStdString());
    QString text = itemData(index, EntryRole).toString();
    QStringList notes;
    if (index == ExtraEntry)
        notes << QStringLiteral("Not in Kestrane's list: the makefile names it as the project does");
    if (unknown) {
        text += QLatin1Char(' ') + utf8(kestrane::UnknownToAvrdude);
        notes << QStringLiteral("Not known to the installed avrdude");
    }
    setItemText(index, text);
    setItemData(index, notes.isEmpty() ? QVariant() : QVariant(notes.join(QLatin1Char('\n'))), Qt::ToolTipRole);
    setItemData(index,
                unknown || index == ExtraEntry ? QVariant(palette().color(QPalette::Disabled, QPalette::Text))
                                               : QVariant(),
                Qt::ForegroundRole);
}

void ProgrammerComboBox::removeExtraEntry()
{
    if (count() > ExtraEntry)
        removeItem(ExtraEntry);
}
