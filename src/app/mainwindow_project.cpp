#include "app/mainwindow.h"

void TForm1::New1Click() {}
void TForm1::Load1Click() {}
void TForm1::Save1Click() {}
void TForm1::SaveAs1Click() {}
void TForm1::MyReloadHandler() {}
void TForm1::LoadProject(const QString&) {}
void TForm1::SaveProject(const QString&) {}
void TForm1::LoadHistory() {}
void TForm1::BuildHistoryMenu() {}
void TForm1::UpdateHistory() {}
void TForm1::SaveHistory() {}
