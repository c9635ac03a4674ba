// The serial monitor panel without a board: what it says when it cannot do what is asked.
#include "projectfixture.h"

#include <QDockWidget>
#include <QLabel>

namespace {

using SerialMonitorPanel = ProjectWindow;

// One window goes through three refusals in turn. ui.errors keeps the earlier messages, so each
// step checks the entry its own refusal added: index 0, then 1, then 2.
TEST_F(SerialMonitorPanel, APortThatIsNoSerialPortAndSendingWhileClosed)
{
    open();
    EXPECT_FALSE(control<QDockWidget>(*window, "SerialMonitorPanel")->isVisible()) << "shown when asked for";
    chooseMenuEntry(*window, "ShowSerialMonitor");
    EXPECT_TRUE(control<QDockWidget>(*window, "SerialMonitorPanel")->isVisible());

    typeText(control(*window, "MonitorInput"), QStringLiteral("hello"));
    pressKey(control(*window, "MonitorInput"), Qt::Key_Return);
    EXPECT_EQ(ui.errors, QStringList{"The serial monitor is not open: open it on a port first"});
    EXPECT_EQ(control<QLineEdit>(*window, "MonitorInput")->text(), "hello") << "kept for a later try";

    const QString missing = program.path() + "no-such-tty";
    typeInto(control<QComboBox>(*window, "PortBox"), missing);
    press(*window, "MonitorOpen");
    // This has to be an ASSERT, because the next line indexes ui.errors[1] and must not run on a
    // shorter list.
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_TRUE(ui.errors[1].startsWith("Cannot open the serial port " + missing + ": ")) << ui.errors[1].toStdString();
    EXPECT_EQ(control<QLabel>(*window, "MonitorState")->text(), "Closed");

    auto* baud = control<QComboBox>(*window, "MonitorBaud");
    // PortBox still names the missing port, so a message about the baud rate shows that the rate
    // is refused before the port's failure is reported.
    typeInto(baud, QString());
    QTest::keyClick(baud, Qt::Key_Backspace);
    ASSERT_TRUE(baud->currentText().isEmpty());
    press(*window, "MonitorOpen");
    ASSERT_EQ(ui.errors.size(), 3);
    EXPECT_TRUE(ui.errors[2].contains("baud rate")) << ui.errors[2].toStdString();
}

} // namespace
