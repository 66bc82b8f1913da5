// Cash-book rows through the shared cash-book dataset.
#include "checkout/LinhaCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"

namespace checkout {

namespace {

// The dataset lists one company's rows over a period; these bounds choose what it holds.
void abre(core::TDados &dados, int empresa, const QDate &inicio, const QDate &fim)
{
    // The dataset is shared, so it is closed and all three bounds are set again before it opens;
    // otherwise a call would read the rows left by the previous caller.
    db::Query &c = dados.qryCaixa;
    c.close();
    c.paramByName(QStringLiteral("id")).setAsInteger(empresa);
    c.paramByName(QStringLiteral("data1")).setAsDate(inicio);
    c.paramByName(QStringLiteral("data2")).setAsDate(fim);
    c.open();
}

} // namespace

// Returns the shared dataset itself, with the new row pending, so fill it through postaLinhaCaixa
// before anything else reopens it.
db::Query &novaLinhaCaixa(core::TDados &dados)
{
    // An empty period: only the row about to be appended matters.
    abre(dados, core::empresaAtual(dados.qryEmpresa), QDate(2, 1, 1), QDate(1, 1, 1));
    dados.qryCaixa.append();
    return dados.qryCaixa;
}

bool abreLinhaCaixa(core::TDados &dados, int codigo)
{
    int empresa = 0;
    QDate emissao;
    // The shared dataset filters by company and date, not by key, so the row's own company and
    // date are read first.
    core::consulta(dados.Conexao, QStringLiteral("select EMPRESA, EMISSAO from CAIXA where CODIGO = :C"), {{"C", codigo}},
                   [&](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       empresa = int(core::campo(q, "EMPRESA").asInteger());
                       emissao = core::campo(q, "EMISSAO").asDate();
                   });
    // The date stays invalid when the lookup finds no row or a null EMISSAO, and the shared
    // dataset is then left as it was.
    if (!emissao.isValid())
        return false;
    abre(dados, empresa, emissao, emissao);
    // A one-day period can still hold many rows, so locate makes the wanted one current.
    return dados.qryCaixa.locate(QStringLiteral("CODIGO"), codigo);
}

QVariantMap linhaCaixaGeral(core::TDados &dados)
{
    return {
        {"EMISSAO", base::Clock::today()},
        {"EMPRESA", core::empresaAtual(dados.qryEmpresa)},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"ID_USUARIO", dados.idUsuario},
        {"FKCONTA", core::campo(dados.qryEmpresa, "ID_CAIXA_GERAL").value()},
        {"TIPO_MOVIMENTO", QStringLiteral("VA")},
        {"FKVENDA", 0},
        {"TRANSFERENCIA", 0},
        {"FPG", dados.buscafpg(QStringLiteral("D"))},
    };
}

void postaLinhaCaixa(core::TDados &dados, const QVariantMap &valores)
{
    db::Query &c = dados.qryCaixa;
    // The map yields its columns in key order, not in the order they were inserted.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        c.fieldByName(it.key()).setValue(it.value());
    c.post();
}

} // namespace checkout
