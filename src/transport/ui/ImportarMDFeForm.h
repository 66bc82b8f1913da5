// TfrmImportarMDFe ("MDFe - Importar"): the small modal window of "F5 Importar" of the MDF-e
// entry form, over TImportarMDFe and the manifest that form keeps: "Tipo" ("CTE" or "NFE"), then
// the company and number, or with "Ler XML" the file path; "F2 Importar" / "Esc Sair".
#pragma once

#include "transport/ImportarMDFe.h"
#include "transport/ui/ImportarCTeForm.h"

namespace transportui {

class TfrmImportarMDFe : public FormImportacao {
    Q_OBJECT
public:
    TfrmImportarMDFe(core::TDados &dados, transport::TCadMDFe &manifesto, QWidget *parent = nullptr);

    QComboBox *cbTipo;

protected:
    transport::ResultadoImportacao importa() override;

private:
    transport::TImportarMDFe m_logica;
};

// The MDF-e entry form's "Importar": the dialog over `manifesto`, shown modally over `pai`;
// whether a document was added.
struct ImportarMDFeForm {
    static bool Executa(QWidget *pai, core::TDados &dados, transport::TCadMDFe &manifesto);
};

} // namespace transportui
