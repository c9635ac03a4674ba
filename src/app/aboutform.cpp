#include "app/aboutform.h"

#include "version.h"

#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The current release is named by the version; the notes of the releases before it stay as written.
QString aboutText()
{
    return QStringLiteral(R"(<p>5 March 2008</p>
<p><b>General.</b></p>
<p>Kestrane is a tool that creates a makefile used by AVR-GCC.
The user creates a project and selects the relevant options.
The project is saved in a project file.</p>
<p><b>This releace.</b></p>
<p><b>Kestrane %1</b><br>
A new interpreter for the processor description files. New descriptions are now much simpler to write.</p>
<p><b>Kestrane 2008.04.18</b><br>
Fixes, more options and more processors.</p>
<p><b>Kestrane 2004.0.2</b><br>
Boot fuse fix. The boot fuse settings are saved with the project. A fix to the ATmega16 description.
The description files carry version information.</p>
<p><b>Kestrane 2004.0.1</b><br>
Added this About screen, a link to updated software and cosmetic changes.</p>
<p>Written by the Kestrane developers.</p>
)")
        .arg(QLatin1String(kestrane::Version.data(), kestrane::Version.size()));
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Kestrane"));
    setModal(false);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHtml(aboutText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);

    // A fixed border: the client area keeps its size.
    setFixedSize(418, 279);
    // Centred once; later showings keep wherever the user moved it.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
