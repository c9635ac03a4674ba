#include "app/mainwindow.h"

void TForm1::Lpt11Click() {}
void TForm1::Lpt21Click() {}
void TForm1::Lpt41Click() {}
void TForm1::Lpt42Click() {}
void TForm1::Comm11Click() {}
void TForm1::Comm21Click() {}
void TForm1::Comm31Click() {}
void TForm1::Comm41Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::SiteLabelClick() {}
void TForm1::About1Click() {}
