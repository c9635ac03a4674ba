// The port menu, the Diagram button, the web link and the About dialog.
#include "testhelpers.h"

#include "app/aboutform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ProgrammerWindow : public ::testing::Test {
protected:
    void SetUp() override { window = program.openWindow(ui); }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(ProgrammerWindow, EachPortMenuItemSelectsItsPortAndShowsNoCheckMark)
{
    const struct { QAction* item; int position; const char* port; } items[] = {
        {window->Lpt11, 0, "lpt1"}, {window->Lpt21, 1, "lpt2"}, {window->Lpt41, 2, "lpt3"},
        {window->Lpt42, 3, "lpt4"}, {window->Comm11, 4, "com1"}, {window->Comm21, 5, "com2"},
        {window->Comm31, 6, "com3"}, {window->Comm41, 7, "com4"},
    };
    for (const auto& entry : items) {
        SCOPED_TRACE(entry.item->text().toStdString());
        for (int before : {-1, 0, 7}) {
            window->PortBox->setCurrentIndex(before);
            entry.item->trigger();
            EXPECT_EQ(window->PortBox->currentIndex(), entry.position);
            EXPECT_EQ(window->PortBox->currentText(), QString::fromLatin1(entry.port));
        }
        EXPECT_FALSE(entry.item->isCheckable());
    }
}

TEST_F(ProgrammerWindow, DiagramOpensTheSp12PictureOnlyForSp12)
{
    const struct { QString programmer; const char* picture; } cases[] = {
        {"sp12", "SP12.gif"}, {"stk500", "NA.gif"}, {"alf", "NA.gif"}, {QString(), "NA.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programmer.toStdString());
        window->ProgrammerBox->setCurrentIndex(window->ProgrammerBox->findText(c.programmer));
        ui.opened.clear();
        window->BitBtn2->click();
        EXPECT_EQ(ui.opened, QStringList{program.path() + QString::fromLatin1(c.picture)});
    }
}

TEST_F(ProgrammerWindow, ClickOnTheSiteLabelOpensItsAddress)
{
    const QString address = window->SiteLabel->text();
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
    const QPointF inside(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, window->SiteLabel->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->SiteLabel, &release);
    EXPECT_EQ(ui.opened, QStringList{address});
}

TEST_F(ProgrammerWindow, AboutShowsOneDialogHoweverOftenChosen)
{
    window->show();
    window->About1->trigger();
    TAboutForm* about = window->AboutForm;
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    about->RichEdit1->setPlainText(QStringLiteral("typed by the user"));

    window->About1->trigger();
    window->About1->trigger();
    EXPECT_EQ(window->findChildren<TAboutForm*>().size(), 1);
    EXPECT_TRUE(about->isVisible());

    about->close();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(window->findChildren<TAboutForm*>().size(), 1) << "closing hides the dialog";
    window->About1->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->RichEdit1->toPlainText(), QStringLiteral("typed by the user")) << "shown again as it was left";
    about->close();
}

TEST_F(ProgrammerWindow, AboutDialogLooksAsDesigned)
{
    TAboutForm* about = window->AboutForm;
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible()) << "created hidden";
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Kestrane"));
    EXPECT_EQ(about->size(), QSize(418, 279));
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "fixed border";
    EXPECT_FALSE(about->RichEdit1->isReadOnly());
    EXPECT_EQ(about->RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const QString text = about->RichEdit1->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("5 March 2008"))) << text.toStdString();
    qsizetype at = 0;
    for (const char* part : {"General.", "Kestrane", "AVR-GCC", "The user creates a project and selects the relevant options.",
                             "The project is saved in a project file.", "This releace.", "Kestrane 2008.05.05",
                             "Kestrane 2008.04.18", "Kestrane 2004.0.2", "Kestrane 2004.0.1", "Written by"}) {
        const qsizetype found = text.indexOf(QString::fromLatin1(part), at);
        EXPECT_GE(found, at) << part << " missing or out of order";
        if (found >= 0)
            at = found;
    }
}

TEST(DiagramPictures, AreGifImagesShippedWithTheSources)
{
    for (const char* name : {"NA.gif", "SP12.gif"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(KESTRANE_SOURCE_DIR "/resources/") + QString::fromLatin1(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(6).startsWith("GIF8"));
        const QImage image(path);
        if (!image.isNull()) {   // when Qt's GIF reader is installed
            EXPECT_GE(image.width(), 300);
        }
    }
}

// Records what the desktop would be asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(DesktopShell, HandsFilesOverAsFileUrlsAndAddressesAsTheyAre)
{
    UrlRecorder recorder;
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    DesktopUiServices shell;
    shell.openWithShell(QStringLiteral("/opt/kestrane/SP12.gif"));
    shell.openWithShell(QStringLiteral("https://kestrane.example.org/"));
    shell.openWithShell(QStringLiteral("NA.gif"));
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QStringLiteral("/opt/kestrane/SP12.gif")));
    EXPECT_EQ(recorder.urls[1], QUrl(QStringLiteral("https://kestrane.example.org/")));
    EXPECT_EQ(recorder.urls[2], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("NA.gif"))));
}

} // namespace

#include "programmer_window_test.moc"
