#include "app/portcombobox.h"

#include "ini/storedtext.h"
#include "project/choices.h"
#include "project/serialports.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

namespace {

// An entry whose text (what an editable box shows and finds) is the port's name, while the open
// list shows what the port is beside it.
class PortItem : public QStandardItem {
public:
    PortItem(const QString& name, const QString& label)
        : QStandardItem(name)
        , label_(label)
    {
        setToolTip(label);
    }

    QVariant data(int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(label_) : QStandardItem::data(role);
    }

private:
    QString label_;
};

bool isOldEntry(std::string_view port)
{
    return port != "usb";
}

} // namespace

PortComboBox::PortComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // a typed port is the project's, not a new entry
    // Today's fixed entry first; the old ones keep their order after the separator.
    for (const std::string_view entry : kestrane::PortChoices)
        if (!isOldEntry(entry))
            addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    insertSeparator(count());
    for (const std::string_view entry : kestrane::PortChoices)
        if (isOldEntry(entry))
            addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setCurrentIndex(-1);
}

std::string PortComboBox::port() const
{
    return std::string(kestrane::withoutBlanks(currentText().toStdString()));
}

void PortComboBox::selectPort(const std::string& port)
{
    const QString text = QString::fromStdString(port);
    // Entries are found by their names, not by what the open list shows.
    const int entry = text.isEmpty() ? -1 : findData(text, Qt::EditRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(entry);
    if (entry < 0)
        setEditText(text);
}

void PortComboBox::showPopup()
{
    listSerialPorts();
    QComboBox::showPopup();
}

// The one place that scans the system for serial ports.
void PortComboBox::listSerialPorts()
{
    if (scan_)
        return;
    scan_ = new QFutureWatcher<std::optional<std::vector<kestrane::SerialPort>>>(this);
    connect(scan_, &QFutureWatcherBase::finished, this, [this] {
        auto* answered = std::exchange(scan_, nullptr);
        answered->deleteLater();
        // A scan that failed leaves the ports found before.
        if (const auto& ports = answered->result())
            showSerialPorts(*ports);
    });
    scan_->setFuture(QtConcurrent::run([]() -> std::optional<std::vector<kestrane::SerialPort>> {
        try {
            return kestrane::serialPorts();
        } catch (...) {
            return std::nullopt;
        }
    }));
}

void PortComboBox::showSerialPorts(const std::vector<kestrane::SerialPort>& ports)
{
    QStringList names;
    QStringList labels;
    for (const kestrane::SerialPort& port : ports) {
        std::vector<std::string> portNames{port.device};
        portNames.insert(portNames.end(), port.stableNames.begin(), port.stableNames.end());
        for (const std::string& name : portNames) {
            names << QString::fromStdString(name);
            labels << QString::fromStdString(kestrane::serialPortLabel(port, name));
        }
    }
    // The open list stays as it is, under the user's pointer, while nothing changed.
    if (names + labels == shownEntries_)
        return;
    shownEntries_ = names + labels;

    const QString shown = currentText();
    {
        const QSignalBlocker quiet(this);
        auto* entries = qobject_cast<QStandardItemModel*>(model());
        entries->removeRows(0, serialEntries_);
        serialEntries_ = 0;
        for (qsizetype i = 0; i < names.size(); ++i)
            entries->insertRow(serialEntries_++, new PortItem(names[i], labels[i]));
    }
    selectPort(shown.toStdString());
    // An open list takes the height its new entries need.
    if (view()->isVisible())
        QComboBox::showPopup();
}
