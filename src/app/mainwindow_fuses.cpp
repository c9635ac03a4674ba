#include "app/mainwindow.h"

void TForm1::MicroBoxClick() {}
void TForm1::LoadMicro() {}
void TForm1::ShowFuses() {}
void TForm1::FuseBoxClick() {}
