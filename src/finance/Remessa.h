// The remittances of bank slips: the editor that ties the company's open slips to a remittance
// (TfrmREMESSAcadastro, "REMESSA"), and the list (TfrmREMESSAmanutencao, "Remessa Manutenção")
// that writes its CNAB file, marks it processed by the bank, cancels and prints it.
#pragma once

#include "finance/BaseCBR.h"

#include "platform/db/Query.h"

#include <memory>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class TdtmCBR;

class TfrmREMESSAcadastro : public TfrmDefaultCadastro {
public:
    TfrmREMESSAcadastro(core::TDados &dados, TdtmCBR &dtm);

    static QString caption() { return QStringLiteral("REMESSA"); }

    // A new remittance with the settings' defaults; an existing one opened for change.
    void Novo();
    bool Alterar(qint64 idRemessa);

    // Saved: the titles tied to it stay tied when the editor closes.
    bool FGravouRemessa = false;

    // "Incluir Títulos": ties every slip of the company that can go in a remittance; false (and
    // the message shown) when there was none.
    bool IncluirTitulos();
    // "Excluir": unties the receivable `codigo`, after asking.
    void ExcluirTitulo(int codigo);
    // "Limpar": unties every listed receivable and marks it to be sent again, after asking.
    void Limpar();
    void Confirmar() override;
    void Cancelar() override;
    // On close: a new remittance left unsaved frees what was tied to it.
    void Fecha();
    // The user's rights: delete ("Limpar", "Excluir"), include ("Incluir Títulos").
    bool podeExcluir = false, podeIncluir = false;

private:
    void liberaTodos();
    QString uuid() const;
    core::TDados &m_dados;
    TdtmCBR &m_dtm;
    bool m_nova = false;
    // The remittance's tie, kept past a cancel that drops its row.
    QString m_uuid;
};

class TfrmREMESSAmanutencao : public TfrmDefaultConsulta {
public:
    TfrmREMESSAmanutencao(core::TDados &dados, TdtmCBR &dtm);

    static QString caption() { return QStringLiteral("Remessa Manutenção"); }

    // The user's rights on the screen (include: F2; edit: F3, F4, F6, F7), then the list.
    void FormShow();
    bool podeIncluir = false, podeEditar = false;
    // The remittance rows of the current company still active, newest first.
    void Abre();
    bool temLinha() const { return !qryDefault.isEmpty(); }
    // F3, F4, F6 and F7 only until the bank processed the remittance.
    bool podeAlterar();

    // F6: the CNAB file of the current remittance written, its titles recorded and marked sent,
    // all in one unit; the message with the file's name. base::Error on refusal or failure.
    QString GerarRemessa();
    // F7: marked processed by the bank, after asking.
    void Processada();
    // F4: cancelled after asking; its titles untied, those of a generated file marked to be sent
    // again.
    void CancelarRemessa();
    // F8: the remittance's report in the preview.
    void Imprimir();

    qint64 idAtual();
    // The report of remittance `id`, ready for any output.
    std::unique_ptr<report::Report> relatorio(qint64 id);

private:
    core::TDados &m_dados;
    TdtmCBR &m_dtm;
};

} // namespace finance
