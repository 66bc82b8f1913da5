// Cash-book rows, the mirror row of a transfer between accounts, and the reversal of what a sale
// or a settlement posted to the money tables.
#include "core/Dados.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/UnitOfWork.h"

#include <QFile>

namespace core {

using base::Currency;
using core::campo;

namespace {

// A text that the caller passes for a numeric column ("1", "" for none).
QVariant numeroOuNulo(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// One CAIXA row of these columns, its key numbered (and retried) in the caller's transaction.
void insereLinhaCaixa(TDados &dados, const QVariantMap &valores)
{
    dados.InsereNumerado(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](int chave) {
        QVariantMap linha = valores;
        linha.insert(QStringLiteral("CODIGO"), chave);
        dados.Conexao.execSQL(instrucaoInsert(QStringLiteral("CAIXA"), linha), linha);
    });
}

} // namespace

void TDados::InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO, const QString &TIPO_MOVIMENTO,
                         const QString &FPG, const QString &DOC, const QString &HISTORICO, const QString &TRANSFERENCIA,
                         const QString &ECARTAO, const Currency &ENTRADA)
{
    const QVariantMap valores{
        {"EMISSAO", base::Clock::today()},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"DT_CADASTRO", base::Clock::today()},
        {"DOC", DOC},
        {"FKPLANO", FKPLANO},
        {"FKCONTA", FKCONTA},
        {"HISTORICO", HISTORICO},
        {"ENTRADA", QVariant::fromValue(ENTRADA)},
        {"SAIDA", QVariant::fromValue(Currency())},
        {"TRANSFERENCIA", numeroOuNulo(TRANSFERENCIA)},
        {"ECARTAO", ECARTAO},
        {"ID_USUARIO", ID_USUARIO},
        {"EMPRESA", Empresa},
        {"FKRECEBER", IDCR},
        {"TIPO_MOVIMENTO", TIPO_MOVIMENTO},
        {"FPG", numeroOuNulo(FPG)},
    };
    // No commit: the bank-slip return screen commits the row with the rest of its settlement.
    insereLinhaCaixa(*this, valores);
}

void TDados::LimpaCaixa(int Codigo)
{
    Conexao.execSQL(QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER=:CODIGO"), {{"CODIGO", Codigo}});
}

QStringList TDados::EstornaFinanceiro(int Codigo)
{
    // Every remittance any receivable of the sale went into is cancelled, and the sale's money
    // rows go. The remittance files are only named here: they may go once this is committed.
    QStringList arquivos;
    QStringList ids;
    consulta(Conexao,
             QStringLiteral("SELECT DISTINCT REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID FROM CRECEBER WHERE FK_VENDA=:VD "
                            "AND (COALESCE(REMESSA_ARQUIVO, '') <> '' OR COALESCE(ID_CBR_REMESSA_UUID, '') <> '')"),
             {{"VD", Codigo}}, [&](db::Query &q) {
                 for (q.first(); !q.eof(); q.next()) {
                     const QString arquivo = q.fieldByName(QStringLiteral("REMESSA_ARQUIVO")).asString();
                     if (!arquivo.isEmpty())
                         arquivos << arquivo;
                     ids << q.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).asString();
                 }
             });
    for (const QString &id : ids)
        cancelaRemessa(id);
    for (const char *sql : {"DELETE FROM CAIXA WHERE FKVENDA=:VD", "DELETE FROM CRECEBER WHERE FK_VENDA=:VD",
                            "DELETE FROM PESSOA_CONTA WHERE FKVENDA=:VD", "DELETE FROM CONTAS_MOVIMENTO WHERE FKVENDA=:VD"})
        Conexao.execSQL(QString::fromLatin1(sql), {{"VD", Codigo}});
    return arquivos;
}

void TDados::ApagaArquivosRemessa(const QStringList &arquivos)
{
    for (const QString &arquivo : arquivos)
        if (QFile::exists(arquivo))
            QFile::remove(arquivo);
}

void TDados::estornaserial(int idSerial)
{
    Conexao.execSQL(QStringLiteral(" update produto_serial set DOC_SAIDA=null, SITUACAO=null, DATA_BAIXA=null where codigo=:codigo"),
                    {{"codigo", idSerial}});
}

void TDados::EstornaEstoque(int Codigo, const Currency &QtdAtual, const Currency &QtdFiscal, quint16 op)
{
    if (op != 0)
        return;
    Conexao.execSQL(QStringLiteral("update produto set qtd_atual = qtd_atual + :qtd, e_medio = e_medio + :qtd1 where codigo=:cod"),
                    {{"qtd", QVariant::fromValue(QtdAtual)}, {"qtd1", QVariant::fromValue(QtdFiscal)}, {"cod", Codigo}});
}

void TDados::limpaFlagCR(int Codigo)
{
    Conexao.execSQL(QStringLiteral("update creceber set flag='N' where fkcliente=:id"), {{"id", Codigo}});
}

void TDados::limpaFlagCP(int Codigo)
{
    Conexao.execSQL(QStringLiteral("update cpagar set flag='N' where FKFORNECE=:id"), {{"id", Codigo}});
}

void TDados::ligaCaixa()
{
    qryCaixa.onNewRecord = [](db::Dataset &d) { campo(d, "DT_CADASTRO").setAsDate(base::Clock::today()); };
    numeraInsercao(qryCaixa, QStringLiteral("CAIXA"));
    qryCaixa.afterPost = [this](db::Dataset &d) {
        // The row and its transfer mirror are stored together: a failed mirror undoes the row,
        // never leaving a transfer with one side (inside a guard, its owner undoes both).
        try {
            if (campo(d, "TRANSFERENCIA").asInteger() == 1)
                insereEspelhoTransferencia(d);
        } catch (...) {
            if (!Conexao.insideGuard())
                Conexao.rollback();
            throw;
        }
        db::commitOutsideGuard(Conexao);
    };
}

void TDados::insereEspelhoTransferencia(db::Dataset &origem)
{
    const Currency entrada = campo(origem, "SAIDA").asCurrency();
    const Currency saida = campo(origem, "ENTRADA").asCurrency();
    int plano = 0;
    const int empresa = empresaAtual();
    const QString planoDaEmpresa = QStringLiteral("select %1 from EMPRESA where CODIGO=:E");
    if (saida > Currency())
        plano = primeiroInteiro(Conexao, planoDaEmpresa.arg(QLatin1String("ID_PLANO_TRANSFERENCIA_D")), {{"E", empresa}});
    if (entrada > Currency())
        plano = primeiroInteiro(Conexao, planoDaEmpresa.arg(QLatin1String("ID_PLANO_TRANSFERENCIA_C")), {{"E", empresa}});
    const QVariantMap valores{
        {"EMISSAO", base::Clock::today()},
        {"DOC", QStringLiteral("TRF.") + campo(origem, "CODIGO").asString()},
        {"FKCONTA", campo(origem, "FK_CONTA1").value()},
        {"FK_PAI", campo(origem, "FKCONTA").value()},
        {"HISTORICO", QStringLiteral("TRANSFERENCIA P/ CAIXA Nº") + campo(origem, "FKCONTA").asString()},
        {"ENTRADA", QVariant::fromValue(entrada)},
        {"SAIDA", QVariant::fromValue(saida)},
        {"SALDO", QVariant::fromValue(Currency())},
        {"BLOQUEADO", QStringLiteral("S")},
        {"FKVENDA", campo(origem, "FKVENDA").value()},
        {"TRANSFERENCIA", 1},
        {"FKPLANO", plano},
        {"EMPRESA", campo(origem, "EMPRESA").value()},
    };
    insereLinhaCaixa(*this, valores);
}

} // namespace core
