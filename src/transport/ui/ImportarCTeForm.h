// TfrmImportarCTe (" CTe - Importar"): the small modal window of "F5 | Importar" of the road CT-e
// entry form, over TImportarCTe: the company and the NF-e number, or with "Ler XML" the path of an
// NF-e file, and "F2 Importar" / "Esc Sair". The layout and its two modes are shared with the
// MDF-e import (FormImportacao).
#pragma once

#include "platform/ui/Form.h"
#include "transport/ImportarCTe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QGridLayout;

namespace transportui {

// The import windows' common part: the company list (RAZAO by CODIGO, starting at the session's
// company) and the digits-only number box, or with "Ler XML" the path box, which takes any path,
// filled by "..."; "F2 Importar" imports, shows the refusal if any and closes in every case;
// "Esc Sair" closes.
class FormImportacao : public ui::Form {
    Q_OBJECT
public:
    FormImportacao(core::TDados &dados, const QString &titulo, QWidget *parent);

    // "F2 Importar".
    void Importar();
    // "...": the file dialog's choice into the path box.
    void Caminho();
    // "Ler XML" switched.
    void MostraModo();
    // Whether the last "F2 Importar" added a document.
    bool Importou() const { return m_importou; }

    QLabel *lblEmpresa, *lblNumero;
    QComboBox *cbEmpresa;
    QLineEdit *edtNumero, *edtCaminho;
    QCheckBox *chkLerXML;
    QPushButton *btnCaminho, *btnImportar, *btnSair;

protected:
    // The import of the chosen mode.
    virtual transport::ResultadoImportacao importa() = 0;
    // The grid the kind's own fields go into, above the company row.
    QGridLayout *grade() const { return m_grade; }

    core::TDados &m_dados;

private:
    QGridLayout *m_grade;
    bool m_importou = false;
};

class TfrmImportarCTe : public FormImportacao {
    Q_OBJECT
public:
    TfrmImportarCTe(core::TDados &dados, int codigoCTe, QWidget *parent = nullptr);

protected:
    transport::ResultadoImportacao importa() override;

private:
    transport::TImportarCTe m_logica;
};

// The entry the road CT-e form's "F5 | Importar" calls: the dialog over stored CT-e `codigoCTe`,
// shown modally over `pai`; whether a line was added (the caller then reads its CT-e again).
struct ImportarCTeForm {
    static bool Executa(QWidget *pai, core::TDados &dados, int codigoCTe);
};

} // namespace transportui
