#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The panel along the bottom edge: the link to the program's home page and the two makefile
// commands.
class BottomPanel : public QWidget {
public:
    explicit BottomPanel(QWidget* parent);

    QLabel* SiteLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
};
