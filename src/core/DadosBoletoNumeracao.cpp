// Bank-slip numbers of receivables, marking a receivable as a slip, and cancelling a remittance.
#include "core/Dados.h"

#include "core/Consultas.h"

#include <QFile>

namespace core {

int TDados::RetornoNumeroBoleto()
{
    // The first-number rule: one past the highest slip number of any company, else the configured
    // first number, else 1.
    int numero = primeiroInteiro(Conexao, QStringLiteral("select coalesce(max(NBOLETO), 0) from CRECEBER where TIPO='B'"), {});
    if (numero != 0) {
        ++numero;
    } else {
        numero = primeiroInteiro(Conexao, QStringLiteral("select first 1 coalesce(NUMERO_BOLETO, 0) from CBR_CONFIG"), {});
        if (numero <= 0)
            numero = 1;
    }
    // Terminals numbering at the same moment read the same maximum; the sequence, which lives
    // outside every transaction, hands each of them its own number not below the rule's.
    const int sequencia = primeiroInteiro(
        Conexao, QStringLiteral("select gen_id(GEN_CRECEBER_NBOLETO, 1) from RDB$DATABASE"), {});
    if (sequencia >= numero)
        return sequencia;
    return primeiroInteiro(Conexao, QStringLiteral("select gen_id(GEN_CRECEBER_NBOLETO, cast(:P as bigint)) from RDB$DATABASE"),
                           {{"P", numero - sequencia}});
}

void TDados::UpdateTipoBoleto(int Codigo)
{
    bool semNumero = false;
    consulta(Conexao, QStringLiteral("select NBOLETO from CRECEBER where CODIGO=:C"), {{"C", Codigo}},
             [&](db::Query &q) { semNumero = !q.isEmpty() && q.fieldByName(QStringLiteral("NBOLETO")).isNull(); });
    if (!semNumero)
        return;
    Conexao.execSQL(QStringLiteral("update CRECEBER set TIPO='B', NBOLETO=:N where CODIGO=:C"),
                    {{"N", RetornoNumeroBoleto()}, {"C", Codigo}});
}

void TDados::cancelaRemessa(const QString &Arquivo)
{
    Conexao.execSQL(QStringLiteral("update CBR_REMESSA set CANCELADA='S' where ID_CBR_REMESSA_UUID=:ID"), {{"ID", Arquivo}});
}

void TDados::DeletaRemessa(const QString &Caminho, const QString &Arquivo)
{
    if (!Caminho.isEmpty() && QFile::exists(Caminho))
        QFile::remove(Caminho);
    cancelaRemessa(Arquivo);
}

} // namespace core
