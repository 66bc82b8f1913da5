// TfrmCadReceber, "Lançamento de Contas à Receber": the manual entry and change of one receivable
// instalment, with its monthly repeats and, for a bank slip, its slip number.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace core {
class TDados;
}

namespace finance {

// The due date of the repeat after the one due `anterior`, for instalments whose first one falls
// on day `dia`: the next month, on `dia`, or on its last day when it has no such day; February
// never goes past the 28th, leap years included.
QDate VencimentoRepeticao(const QDate &anterior, int dia);
// The due dates of `vezes` instalments from `primeiro` ("Repetir por" counts the first).
QVector<QDate> VencimentosRepetidos(const QDate &primeiro, int vezes);

class TfrmCadReceber {
public:
    explicit TfrmCadReceber(core::TDados &dados);

    static QString caption() { return QStringLiteral("Lançamento de Contas à Receber"); }
    // The kinds of the "Tipo" choice, in order, with the letters they store.
    static QVector<QPair<QString, QString>> tipos();

    // The row being typed: a buffer only. Saving writes it with its repeats in one unit of work,
    // so that a failure leaves the database as it was and the typing as it is.
    db::Query qryReceber;
    // Customers (CLI = 'S') by name, shown as RAZAO | CNPJ.
    db::Query qryClientes;

    int RepetirPor = 1; // "Repetir por", 1 to 1000
    bool repetirSomenteLeitura = false;
    bool valorSomenteLeitura = false;
    bool clienteSomenteLeitura = false;
    QString foco; // the field the last handler wants focused (a column name)
    int codigoGravado = 0; // CODIGO of the instalment saved last

    // F2 of the list: a new instalment of the current company, today, open, nothing received.
    void Novo();
    // F3 of the list: the instalment `codigo` in edit; false when it is gone.
    bool Abre(int codigo);
    void FormShow();
    bool inserindo() const;
    // FANTASIA of the current company.
    QString nomeEmpresa();
    // F5: true when the instalment (and its repeats) were stored; the form then closes.
    bool btnSalvarClick();
    // Esc: asks; true when the form closes (the typing dropped).
    bool FormKeyEscape();

private:
    bool confere();
    int grava(const QVariantMap &linha);
    void insereRepeticoes(const QVariantMap &primeira);
    core::TDados &m_dados;
};

} // namespace finance
