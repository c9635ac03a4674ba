#include "app/controlbuilders.h"

#include "app/sharedicons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QLabel* caption(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setUnderline(true);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QComboBox* fixedList(const char* designerName, const std::string_view* entries, std::size_t count, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), designerName);
    for (std::size_t i = 0; i < count; ++i)
        box->addItem(QString::fromLatin1(entries[i].data(), static_cast<qsizetype>(entries[i].size())));
    box->setEditable(false);
    box->setCurrentIndex(-1);
    return box;
}

QToolButton* pictureButton(const char* designerName, Picture picture, const QString& hint, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), designerName);
    button->setIcon(sharedIcon(picture));
    button->setToolTip(hint);
    return button;
}

void reportChanges(std::initializer_list<QWidget*> controls, QObject* receiver, const std::function<void()>& changed)
{
    for (QWidget* control : controls) {
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            QObject::connect(box, &QComboBox::currentIndexChanged, receiver, changed);
            QObject::connect(box, &QComboBox::editTextChanged, receiver, changed);
        } else if (auto* tick = qobject_cast<QCheckBox*>(control)) {
            QObject::connect(tick, &QCheckBox::toggled, receiver, changed);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QObject::connect(edit, &QLineEdit::textChanged, receiver, changed);
        }
    }
}
