// The entry form's rules apart from its widgets.
#include "transport/CadCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/base/RoundABNT.h"
#include "registry/Rotinas.h"
#include "transport/NumeracaoCTe.h"
#include "transport/PreencheCTe.h"

#include <QStringList>

namespace transport {

using namespace Qt::StringLiterals;

base::Currency CalcularICMS(const QString &cst, const base::Currency &base, const base::Currency &aliquota)
{
    const QString c = cst.trimmed();
    const bool tributado = c == u"00"_s || c == u"20"_s || c == u"90"_s;
    if (!tributado || base == base::Currency() || aliquota == base::Currency())
        return {};
    return base::RoundABNTProduto(base, aliquota / base::Currency::fromUnits(100), 2);
}

HabilitacaoCTe HabilitacaoPorSituacao(const QString &situacao)
{
    return {situacao == u"A"_s, situacao == u"T"_s};
}

QString ConfereGravacao(core::TDados &dados, int codigo)
{
    const QVariantMap h = core::linha(dados.Conexao,
                                      u"select M.FK_VEICULO, M.CST_ICMS, M.METRAGEM, V.PLACA, V.RNTC from CTE_MASTER M"
                                      " left join VEICULOS_CAVALO V on V.PLACA = M.FK_VEICULO where M.CODIGO = :C"_s,
                                      {{u"C"_s, codigo}});
    if (h.value(u"FK_VEICULO"_s).toString().trimmed().isEmpty())
        return u"Informe a Placa"_s;
    const QString cst = h.value(u"CST_ICMS"_s).toString().trimmed();
    if (cst.isEmpty())
        return u"Informe o CST"_s;
    if (h.value(u"METRAGEM"_s).toString().trimmed().isEmpty())
        return u"Informe a Metragem"_s;
    if (!CSTDoCTe(cst))
        return u"O CST %1 não existe no CTe. Use 00, 20, 40, 41, 51, 60 ou 90."_s.arg(cst);
    if (h.value(u"PLACA"_s).isNull())
        return u"Veículo não foi encontrado!"_s;
    if (registry::semPontuacao(h.value(u"RNTC"_s).toString()).isEmpty())
        return u"Informe o RNTRC do veículo %1!"_s.arg(h.value(u"PLACA"_s).toString());
    if (!core::existe(dados.Conexao, u"select 1 from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, codigo}}))
        return u"Informe os itens da NF-e"_s;
    return {};
}

int InsereCTe(core::TDados &dados, QVariantMap &colunas)
{
    const QVariantMap p = core::linha(dados.Conexao,
                                      u"select CTE_SERIE, CTE_NUMERO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, dados.idEmpresa}});
    const int serie = colunas.contains(u"SERIE"_s) ? colunas.value(u"SERIE"_s).toInt()
                                                  : NumeracaoCTe::Serie(p.value(u"CTE_SERIE"_s));
    NumeracaoCTe numeracao(dados.Conexao);
    const NumeroCTe n = numeracao.Insere(
        dados.idEmpresa, serie, NumeracaoCTe::PrimeiroRodoviario(p.value(u"CTE_NUMERO"_s)), [&](const NumeroCTe &n) {
            QVariantMap v = colunas;
            v[u"CODIGO"_s] = n.codigo;
            v[u"NUMERO"_s] = n.numero;
            v[u"SERIE"_s] = serie;
            v[u"FKEMPRESA"_s] = dados.idEmpresa;
            InsereColunasCTe(dados, v);
        });
    colunas[u"CODIGO"_s] = n.codigo;
    colunas[u"NUMERO"_s] = n.numero;
    return n.codigo;
}

void InsereColunasCTe(core::TDados &dados, const QVariantMap &colunas)
{
    QStringList nomes, marcas;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        // Column names come from this program, never from the user: each is checked anyway.
        if (it.key().isEmpty() ||
            !std::all_of(it.key().cbegin(), it.key().cend(), [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; }))
            throw base::Error(u"Coluna inválida: %1"_s.arg(it.key()));
        nomes << it.key();
        marcas << u":"_s + it.key();
    }
    dados.Conexao.execSQL(u"insert into CTE_MASTER ("_s + nomes.join(u", "_s) + u") values ("_s + marcas.join(u", "_s) +
                              u")"_s,
                          colunas);
}

base::Currency TotalDaLinha(const base::Currency &qtd, const base::Currency &preco)
{
    return (qtd * preco).round(2);
}

} // namespace transport
