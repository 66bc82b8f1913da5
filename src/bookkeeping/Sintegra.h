// TfrmSintegra: the Sintegra file of the current company for a period (registers 10, 11, 50,
// 53, 54, 61, 61R, 74, 75 and 90), read from the closed purchases, the authorised NF-e and the
// transmitted NFC-e, written to Sintegra/MMYYYY.txt in the program's folder. Reads only.
#pragma once

#include "bookkeeping/SintegraLinhas.h"
#include "core/Sessao.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Query;
}

namespace bookkeeping {

class TfrmSintegra {
public:
    TfrmSintegra(db::Connection &conexao, core::Sessao &sessao);

    // The boxes of the form, as the form shows them.
    QString Edit2;            // CNPJ (read-only)
    QString Edit3;            // IE, or "ISENTO" (read-only)
    int ComboBox2 = 2;        // "Natureza das Operações Informadas", fixed on the third
    int ComboBox3 = 0;        // "Finalidade": 0 "1 - Normal", 1 "2 - Retificação...", 2 "5 - Desfazimento..."
    int ComboBox1 = 2;        // "Convênio", fixed on the third
    QString MaskEdit1, MaskEdit2; // period start and end, dd/mm/yyyy
    QString MaskEdit3;        // inventory date, dd/mm/yyyy
    bool CheckBox1 = false;   // "Gerar Inventário"
    QStringList Memo1;        // every line, in file order

    static const QStringList kNaturezas, kFinalidades, kConvenios;

    // The box the form focuses after a date message.
    enum class Foco { Nenhum, Inicio, Fim, Inventario };
    Foco foco = Foco::Nenhum;
    // The file of the last generation that completed.
    QString arquivo;

    // The company's CNPJ and IE in the read-only boxes; the previous month as period, the end of
    // the previous year as inventory date.
    void FormShow();
    void FormActivate();
    // "Gerar": checks the dates, builds every line and saves the file; messages through ui::Dialogs.
    // Returns whether the file was written.
    bool Button1Click();
    // The generation itself, without messages: raises base::Error. Dates already checked.
    void gera(const QDate &inicio, const QDate &fim);

private:
    void abreEmpresa();
    // Every line of the file into Memo1.
    void geraLinhas(const QDate &inicio, const QDate &fim, const QDate &inventario);
    void GerarRegistro10(const QDate &inicio, const QDate &fim);
    void GerarRegistro11();
    // Registers 50, 54, 61, 61R, 74 and 75 are built from rows read once and grouped here.
    struct Leitura;
    // Every item of the period (the period's stock movements up to `inventario` with them).
    void leItensDoPeriodo(Leitura &l, const QVariantMap &parametros, const QDate &inventario);
    // The stock movements up to the inventory date outside the period.
    void leMovimentos(Leitura &l, const QVariantMap &parametros);
    void leProdutos(Leitura &l);
    void GerarRegistro50(const Leitura &l);
    void GerarRegistro53(db::Query &q);
    void GerarRegistro54(const Leitura &l);
    void GerarRegistro61(const Leitura &l);
    // Also gathers the products of the consumer documents for register 75.
    void GerarRegistro61R(Leitura &l);
    void GerarRegistro74(const Leitura &l, const QDate &data);
    void GerarRegistro75(const Leitura &l, const QDate &inicio, const QDate &fim);
    void GerarRegistro90();

    db::Connection &m_conexao;
    core::Sessao &m_sessao;
    // The company's row: every register that names the company reads it.
    QVariantMap m_empresa;
    Contagem90 m_contagem;
};

} // namespace bookkeeping
