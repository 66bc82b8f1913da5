// TfrmCadPagar, "Cadastro de Contas à Pagar": the manual entry and change of one payable
// instalment, with its monthly repeats ("Nº Parcelas"), each carrying the full value.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace finance {

class TfrmCadPagar {
public:
    explicit TfrmCadPagar(core::TDados &dados);

    static QString caption() { return QStringLiteral("Cadastro de Contas à Pagar"); }

    // The row being typed: a buffer only. Saving writes it with its repeats in one unit of work,
    // so that a failure leaves the database as it was and the typing as it is.
    db::Query qryPagar;
    // Suppliers (FORN = 'S'), shown as RAZAO | CNPJ and ordered by that text.
    db::Query qryFornecedores;

    int NumParcelas = 1; // "Nº Parcelas", 1 to 1000
    bool parcelasSomenteLeitura = false;
    bool valorSomenteLeitura = false;
    bool fornecedorSomenteLeitura = false;
    QString foco; // the field the last handler wants focused (a column name)
    int codigoGravado = 0;

    // "F2 | Novo" of the list: a new instalment of the current company, today, open, nothing paid.
    void Novo();
    // "F3 | Alterar" of the list: the instalment `codigo` in edit; false when it is gone.
    bool Abre(int codigo);
    void FormShow();
    bool inserindo() const;
    // FANTASIA of the current company.
    QString nomeEmpresa();
    // F5: true when the instalment (and its repeats) were stored; the form then closes.
    bool btnSalvarClick();
    // Esc: asks; true when the form closes (the typing dropped).
    bool FormKeyEscape();
    // "ESC | Sair": drops the typing without asking.
    void btnSairClick();

private:
    bool confere();
    int grava(QVariantMap linha);
    void insereRepeticoes(const QVariantMap &primeira);
    core::TDados &m_dados;
};

} // namespace finance
