// The CT-e OS entry form's rules apart from its widgets.
#include "transport/CadCTeOS.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "transport/CadCTe.h"
#include "transport/NumeracaoCTe.h"
#include "transport/PreencheCTeOS.h"

#include <QStringList>

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// Reads the series that new numbers are drawn from. A company without a parameters row is refused
// here, before any number is asked for, so both NovoCTeOS and a first save stop with the
// configuration message.
int serieDaEmpresa(core::TDados &dados)
{
    const QVariantMap p = core::linha(dados.Conexao, u"select CTE_SERIE from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, dados.idEmpresa}});
    if (p.isEmpty())
        throw base::Error(u"Configure os parametros para emissão do CT-e!"_s);
    return NumeracaoCTe::Serie(p.value(u"CTE_SERIE"_s));
}

// The columns the form edits; key, company, series, number, model and status are the program's.
const QStringList &colunasDoFormulario()
{
    // SalvaCTeOS joins these names into the text of its update, so they must stay literals of the
    // program; values travel as bound parameters. A field missing from this list is dropped
    // silently on save.
    static const QStringList c = {u"FKTOMADOR"_s, u"FKTRANSPORTADOR"_s, u"CFOP"_s, u"CODMUNINI"_s, u"MUNICIPIOINI"_s,
                                  u"UFINI"_s, u"CODMUNFIM"_s, u"MINICIPIOFIM"_s, u"UFFIM"_s, u"DESCRICAOSERVICO"_s,
                                  u"QTD"_s, u"TIPOSERVICO"_s, u"TOTAL"_s, u"RECEBIDO"_s, u"VCOFINS"_s, u"VPIS"_s,
                                  u"VINSS"_s, u"VIR"_s, u"VTOTTIRB"_s, u"VCLSS"_s, u"RESPSEG"_s, u"NAPOLICE"_s,
                                  u"XSEG"_s, u"TAF"_s, u"NROREGESTADUAL"_s};
    return c;
}

} // namespace

// The number is only a preview: nothing is reserved, and SalvaCTeOS discards it and takes another
// inside its unit of work. SalvaCTeOS also uses this map as the defaults of the row it inserts.
QVariantMap NovoCTeOS(core::TDados &dados)
{
    const int serie = serieDaEmpresa(dados);
    QVariantMap v{{u"FKEMPRESA"_s, dados.idEmpresa},
                  {u"NUMERO"_s, NumeracaoCTe(dados.Conexao).ProximoNumero(dados.idEmpresa, serie, 1)},
                  {u"SERIE"_s, serie},
                  {u"MODELO"_s, 67},
                  {u"SITUACAO"_s, u"1"_s},
                  {u"DATA"_s, base::Clock::today()},
                  {u"HORA"_s, base::Clock::now().time()},
                  {u"TIPOSERVICO"_s, 5},
                  {u"RESPSEG"_s, 0},
                  {u"FINALIDADE"_s, 0},
                  {u"DOCUMENTO"_s, u"N"_s},
                  {u"TAF"_s, QString()},
                  {u"NROREGESTADUAL"_s, QString()}};
    // Amounts start at 0 rather than unset, so a row saved without touching them stores zeros and
    // not nulls.
    for (const char *c : {"TOTAL", "RECEBIDO", "VPIS", "VCOFINS", "VINSS", "VIR", "VCLSS", "VTOTTIRB"})
        v[QLatin1String(c)] = 0;
    return v;
}

// Stops at the first failure, so the order of the table below is the order in which the user is
// led through the fields. The TAF and state registration pair is looked at only once every
// required column is filled.
ConferenciaCTeOS ConfereCTeOS(const QVariantMap &colunas)
{
    static const struct {
        const char *coluna, *mensagem;
    } obrigatorias[] = {{"FKTOMADOR", "Informe o Tomador do Serviço"},
                        {"FKTRANSPORTADOR", "Informe o Transportador"},
                        {"CFOP", "Informe o CFOP"},
                        {"CODMUNINI", "Informe o Municipio de Origem"},
                        {"CODMUNFIM", "Informe o Municipio de Destino"}};
    for (const auto &o : obrigatorias) {
        const QVariant v = colunas.value(QLatin1String(o.coluna));
        // A column absent from the map, a null and a text of spaces all count as missing.
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return {QString::fromUtf8(o.mensagem), QLatin1String(o.coluna)};
    }
    // The authority takes one of the two and refuses a made-up one; asked here, not at the send.
    const QString fretamento =
        ConfereFretamento(colunas.value(u"TAF"_s).toString(), colunas.value(u"NROREGESTADUAL"_s).toString());
    // The check covers two fields, but the cursor goes to TAF whichever of them caused the
    // message.
    if (!fretamento.isEmpty())
        return {fretamento, u"TAF"_s};
    return {};
}

// CODIGO decides the path: above 0 updates that row, while absent or 0 inserts a new one. The
// checks come first in both cases, so a refused row never reaches the database.
int SalvaCTeOS(core::TDados &dados, QVariantMap &colunas)
{
    const ConferenciaCTeOS conf = ConfereCTeOS(colunas);
    if (!conf.ok())
        throw base::Error(conf.mensagem);
    QVariantMap editadas;
    // Only columns the caller supplied are taken: on an update the others keep their stored value,
    // on an insert they keep the default from NovoCTeOS.
    for (const QString &c : colunasDoFormulario())
        if (colunas.contains(c))
            editadas[c] = colunas.value(c);
    const int codigo = colunas.value(u"CODIGO"_s).toInt();
    if (codigo > 0) {
        // A row that does not exist or belongs to another company gives an empty status, which is
        // not "1", so it gets the same refusal as a closed one.
        const QString situacao = core::linha(dados.Conexao,
                                             u"select SITUACAO from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                                             {{u"C"_s, codigo}, {u"E"_s, dados.idEmpresa}})
                                     .value(u"SITUACAO"_s)
                                     .toString();
        if (situacao != u"1"_s)
            throw base::Error(u"CTe não pode ser alterado!"_s);
        QStringList sets;
        // Gives for example "CFOP = :CFOP, QTD = :QTD". The list must be built before CODIGO joins
        // the map, or the key would be assigned too. It cannot be empty, since the checks demand
        // FKTOMADOR and others.
        for (auto it = editadas.cbegin(); it != editadas.cend(); ++it)
            sets << it.key() + u" = :"_s + it.key();
        editadas[u"CODIGO"_s] = codigo;
        db::unitOfWork(dados.Conexao, [&] {
            dados.Conexao.execSQL(u"update CTE_MASTER set "_s + sets.join(u", "_s) + u" where CODIGO = :CODIGO"_s, editadas);
        });
        return codigo;
    }
    const int serie = serieDaEmpresa(dados);
    QVariantMap fixas = NovoCTeOS(dados);
    fixas.remove(u"NUMERO"_s);
    for (auto it = editadas.cbegin(); it != editadas.cend(); ++it)
        fixas[it.key()] = it.value();
    // Date and time are outside the form's columns: a new row takes them from the caller when
    // given, and an update leaves the stored ones alone.
    for (const char *c : {"DATA", "HORA"})
        if (colunas.contains(QLatin1String(c)))
            fixas[QLatin1String(c)] = colunas.value(QLatin1String(c));
    NumeroCTe n;
    db::unitOfWork(dados.Conexao, [&] {
        // An OS series of its own starts at 1; one shared with road CT-e goes on from its largest.
        n = NumeracaoCTe(dados.Conexao).Insere(dados.idEmpresa, serie, 1, [&](const NumeroCTe &numero) {
            // Works on a copy, so the defaults stay free of any key or number should the insert be
            // called again with another one.
            QVariantMap v = fixas;
            v[u"CODIGO"_s] = numero.codigo;
            v[u"NUMERO"_s] = numero.numero;
            v[u"SERIE"_s] = serie;
            InsereColunasCTe(dados, v);
        });
    });
    // Written back only after the unit of work has ended without an error. After a failure the map
    // still has no CODIGO, and the next save inserts again.
    colunas[u"CODIGO"_s] = n.codigo;
    colunas[u"NUMERO"_s] = n.numero;
    return n.codigo;
}

} // namespace transport
