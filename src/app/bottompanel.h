#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The panel along the bottom edge: the link to the program's home page and the two makefile
// commands. What the user asks for comes out as the signals below.
class BottomPanel : public QWidget {
    Q_OBJECT
public:
    explicit BottomPanel(QWidget* parent);
    // Build, Program and Clean are off while one of them runs.
    void enableActions(bool enabled);

signals:
    void createMakefileRequested();
    void saveMakefileRequested();
    void buildRequested();
    void programRequested();
    void cleanRequested();
    // A left click on the link.
    void homePageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* SiteLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BuildBut = nullptr;
    QPushButton* ProgramBut = nullptr;
    QPushButton* CleanBut = nullptr;
};
