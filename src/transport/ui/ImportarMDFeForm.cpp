// The document import into the manifest being keyed.
#include "transport/ui/ImportarMDFeForm.h"

#include "platform/ui/Telas.h"

#include <QGridLayout>

namespace transportui {

using namespace Qt::StringLiterals;

// Adds a document-kind choice to the shared import window and hands it, with the company and the
// typed number or file path, to an import bound to the caller's manifest. Executa reports whether
// the last import added a document.
TfrmImportarMDFe::TfrmImportarMDFe(core::TDados &dados, transport::TCadMDFe &manifesto, QWidget *parent)
    : FormImportacao(dados, u"MDFe - Importar"_s, parent), m_logica(dados, manifesto)
{
    setObjectName(u"frmImportarMDFe"_s);
    cbTipo = new QComboBox(this);
    cbTipo->addItems({u"CTE"_s, u"NFE"_s});
    cbTipo->setCurrentText(u"NFE"_s);
    grade()->addWidget(new QLabel(u"Tipo"_s, this), 0, 0);
    grade()->addWidget(cbTipo, 0, 1);
    // Measured after the kind row is in the grid, so the fixed size includes it; the width is at
    // least 420 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

transport::ResultadoImportacao TfrmImportarMDFe::importa()
{
    const bool xml = chkLerXML->isChecked();
    return m_logica.Importa(cbTipo->currentText(), xml, cbEmpresa->currentData().toInt(),
                            xml ? edtCaminho->text() : edtNumero->text());
}

bool ImportarMDFeForm::Executa(QWidget *pai, core::TDados &dados, transport::TCadMDFe &manifesto)
{
    TfrmImportarMDFe form(dados, manifesto, pai);
    ui::telas().modal(form);
    return form.Importou();
}

} // namespace transportui
