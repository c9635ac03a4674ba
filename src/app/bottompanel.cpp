#include "app/bottompanel.h"

#include "app/controlbuilders.h"
#include "app/sharedicons.h"
#include "makefile/template.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

BottomPanel::BottomPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFixedHeight(41);
    SiteLabel = named(new QLabel(QString::fromLatin1(kestrane::HomePageAddress), this), "SiteLabel");
    // A link's look through the palette and font: a style sheet would give the label a style of its own.
    QPalette linkColour = SiteLabel->palette();
    linkColour.setColor(QPalette::WindowText, Qt::blue);
    SiteLabel->setPalette(linkColour);
    QFont underlined = SiteLabel->font();
    underlined.setUnderline(true);
    SiteLabel->setFont(underlined);
    SiteLabel->setCursor(Qt::PointingHandCursor);
    BitBtn1 = named(new QPushButton(sharedIcon(Picture::File), QStringLiteral("Create Makefile"), this), "BitBtn1");
    BitBtn3 = named(new QPushButton(sharedIcon(Picture::Save), QStringLiteral("Save MakeFile"), this), "BitBtn3");
    const auto withKey = [](QPushButton* button, QKeyCombination key, const QString& hint) {
        button->setShortcut(key);
        button->setToolTip(hint + QStringLiteral(" (") + button->shortcut().toString(QKeySequence::NativeText)
                           + QLatin1Char(')'));
    };
    withKey(BitBtn1, Qt::CTRL | Qt::Key_M, QStringLiteral("Fill in the makefile from the project"));
    withKey(BitBtn3, Qt::CTRL | Qt::SHIFT | Qt::Key_M, QStringLiteral("Save the makefile to a file"));
    // Their keys belong to the Build menu's entries; the buttons say which.
    BuildBut = named(new QPushButton(QStringLiteral("Build"), this), "BuildButton");
    BuildBut->setToolTip(QStringLiteral("Write the makefile into the target directory and run make (Ctrl+B)"));
    ProgramBut = named(new QPushButton(QStringLiteral("Program"), this), "ProgramButton");
    ProgramBut->setToolTip(QStringLiteral("Build, then write the firmware to the chip with avrdude (Ctrl+U)"));
    CleanBut = named(new QPushButton(QStringLiteral("Clean"), this), "CleanButton");
    CleanBut->setToolTip(QStringLiteral("Remove what make made (make clean)"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Get updated software free from "), this));
    layout->addWidget(SiteLabel);
    layout->addStretch();
    layout->addWidget(BitBtn1);
    layout->addWidget(BitBtn3);
    layout->addSpacing(12);
    layout->addWidget(BuildBut);
    layout->addWidget(ProgramBut);
    layout->addWidget(CleanBut);

    connect(BitBtn1, &QPushButton::clicked, this, &BottomPanel::createMakefileRequested);
    connect(BitBtn3, &QPushButton::clicked, this, &BottomPanel::saveMakefileRequested);
    connect(BuildBut, &QPushButton::clicked, this, &BottomPanel::buildRequested);
    connect(ProgramBut, &QPushButton::clicked, this, &BottomPanel::programRequested);
    connect(CleanBut, &QPushButton::clicked, this, &BottomPanel::cleanRequested);
    SiteLabel->installEventFilter(this);
}

void BottomPanel::enableActions(bool enabled)
{
    for (QPushButton* button : {BuildBut, ProgramBut, CleanBut})
        button->setEnabled(enabled);
}

// A label has no click of its own: a left button released over it is one.
bool BottomPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SiteLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && SiteLabel->rect().contains(release->position().toPoint())) {
            emit homePageRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
