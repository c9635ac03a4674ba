#include "app/mainwindow.h"

void TForm1::AddCButClick() {}
void TForm1::AddAsmButClick() {}
void TForm1::DelCButClick() {}
void TForm1::DelAsmButClick() {}
void TForm1::AddCFile() {}
void TForm1::AddAsmFile() {}
void TForm1::DelCFile() {}
void TForm1::DelAsmFile() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton5Click() {}
void TForm1::TargetDblClick() {}
