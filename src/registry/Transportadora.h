// TfrmTransportadora: the current company's carriers, searched by column and filtered by status,
// with "F2 | Novo" and "F3 | Alterar" handing the row to the editor TfrmCadTransp, which checks
// and stores one carrier with its drivers and runs the CNPJ and postal-code lookups.
#pragma once

#include "registry/Cadastro.h"
#include "registry/Rotinas.h"

#include <QStringList>

namespace registry {

class TfrmTransportadora : public Cadastro {
public:
    explicit TfrmTransportadora(core::TDados &dados);

    // Status tab: 0 "Todos", 1 "Ativos", 2 "Inativos".
    int TabSet2 = 0;
    static QStringList situacoes();

    void TabSet2Click(int aba);
    void localiza() override;
    // "F2 | Novo": a new carrier of the session's company with its state and city; true when the
    // editor must be shown.
    bool novo();
    // After the editor closed: a row left half-way is discarded and the list searched again.
    void aposEditor();
    // "F5 | Atualizar": searches again and stays on the same carrier.
    void btnAtualizarClick();
    // The report's PARAMETRO.
    QString frxReportGetValue() const;
    // "F4 | Imprimir": RelTransportadora with the list, the company and PARAMETRO; an empty list
    // is said, not printed.
    void imprimir();
    void preparaRelatorioTransp(report::Report &relatorio);

    // A new carrier row on the shared dataset as every caller makes it (next code, active, the
    // session's company with its state and city).
    static void novaTransportadora(core::TDados &dados);
};

class TfrmCadTransp {
public:
    explicit TfrmCadTransp(core::TDados &dados);
    TfrmCadTransp(const TfrmCadTransp &) = delete;
    TfrmCadTransp &operator=(const TfrmCadTransp &) = delete;

    db::Query &transportadora() const;
    db::Query &motoristas() const;
    TDMRotinas rotinas;

    QString mascaraCnpj;  // edit mask of the CPF/CNPJ field
    QString foco;         // caption of the control the last handler wants focused

    // Reopens the city list and opens the carrier's drivers.
    void FormShow();
    // Leaving the type drop-down: the document mask of the type.
    void DBComboBox1Exit();
    // Leaving the owner's name: an empty nickname takes the name.
    void DBEdit22Exit();
    // "F5 | Salvar": true when the dialog closes (saved, or nothing was being edited).
    bool cxGravarClick();
    // "ESC | Sair" and every other way of closing: the carrier's pending changes are discarded.
    void cxSairClick();
    // A driver added in the grid: a carrier being typed is stored first. False (the error shown)
    // when it could not be stored; then no driver is added.
    bool novoMotorista();
    // "Pesquisar CNPJ" / F2 in the CPF/CNPJ field.
    void btnBuscaCNPJClick();
    // "Pesquisar CEP" / F2 in the CEP field, with the text as typed.
    void BitBtn2Click(const QString &cep);

    bool editando() const;

private:
    bool falta(const char *campo, const QString &mensagem, const QString &controle);
    bool documentoValido(int tipo, const QString &valor, const QString &uf = {});

    core::TDados &m_dados;
};

} // namespace registry
