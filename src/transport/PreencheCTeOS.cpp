// The builder of the CT-e OS from its stored row: everything read and checked first, then the
// model filled group by group.
#include "transport/PreencheCTeOS.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "documents/dfe/Conversao.h"
#include "platform/base/Format.h"
#include "registry/Rotinas.h"
#include "transport/ColunasCTe.h"
#include "transport/DmCTe.h"
#include "transport/NumeracaoCTe.h"
#include "transport/PreencheCTe.h"

namespace transport {

using namespace Qt::StringLiterals;
using registry::semPontuacao;

namespace {

using Linha = QVariantMap;

using colunas::numero;
using colunas::txt;
using colunas::valor;

// A postal code that is no number would only be refused by the authority: said here, by whose.
int cep(const Linha &l, const QString &dono)
{
    // The digits are counted on the text and not on the number, because a leading zero is lost in
    // the conversion: 01310100 has eight characters and passes, yet becomes 1310100. Seven digits,
    // or any letter, end in the error, which quotes the value as it was stored.
    bool ok = false;
    const QString texto = semPontuacao(txt(l, "CEP"));
    const int n = texto.toInt(&ok);
    if (!ok || texto.size() != 8)
        throw base::Error(u"CEP inválido (%1): '%2'"_s.arg(dono, txt(l, "CEP")));
    return n;
}

// The rows one document is built from, filled once by le() and only read afterwards. An empty
// tomador or respTecnico is allowed and makes the matching step leave its group alone; an empty
// cte or config has already ended in an error.
struct Origem {
    Linha cte, empresa, config, tomador, transportadora, respTecnico;
};

Linha uma(core::TDados &d, const QString &sql, const QVariantMap &p)
{
    return core::linha(d.Conexao, sql, p);
}

// Reads all rows and runs each check that can throw, so that PreencheCTeOS appends to the list
// only after this has returned. A new check that can refuse a document belongs here, not in the
// filling steps.
Origem le(core::TDados &d, int codigo)
{
    Origem o;
    // The company is part of the condition, so a code that exists under another company gives the
    // same "not found" error as a code that does not exist.
    o.cte = uma(d, u"select * from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                {{u"C"_s, codigo}, {u"E"_s, d.idEmpresa}});
    if (o.cte.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    o.empresa = uma(d, u"select * from EMPRESA where CODIGO = :E"_s, {{u"E"_s, d.idEmpresa}});
    o.config = uma(d, u"select CTE_SERIE, AMBIENTE, TIPO_CONTRIBUINTE_CTE from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                   {{u"E"_s, d.idEmpresa}});
    if (o.config.isEmpty())
        throw base::Error(u"Configure os parametros para emissão do CT-e!"_s);
    o.tomador = uma(d, u"select * from TOMADOR where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"FKTOMADOR"_s)}});
    o.transportadora = uma(d, u"select PLACA, RENAVAM, UFPLACA from TRANSPORTADORA where CODIGO = :C"_s,
                           {{u"C"_s, o.cte.value(u"FKTRANSPORTADOR"_s)}});
    // Read only when the company row holds "S". With several rows in the table the one with the
    // lowest CODIGO is taken.
    if (txt(o.empresa, "RESPONSAVEL_TECNICO") == u"S"_s)
        o.respTecnico = uma(d, u"select first 1 CNPJ, NOME, EMAIL, TELEFONE from RESPONSAVEL_TECNICO order by CODIGO"_s, {});
    // What would stop the filling half-way is checked before the document is appended.
    NumeracaoCTe::Serie(o.config.value(u"CTE_SERIE"_s));
    // The number returned is dropped: the call is made for its error alone. The same goes for the
    // series above, which preencheIde asks for again later.
    cep(o.empresa, u"empresa"_s);
    // A missing service taker is no error here, since preencheTomador then skips the group; only a
    // row that was found has its postal code checked.
    if (!o.tomador.isEmpty())
        cep(o.tomador, u"tomador"_s);
    const QString fretamento = ConfereFretamento(txt(o.cte, "TAF"), txt(o.cte, "NROREGESTADUAL"));
    if (!fretamento.isEmpty())
        throw base::Error(fretamento);
    return o;
}

void preencheIde(const Origem &o, cte::TCTe &t)
{
    cte::TIde &ide = t.ide;
    ide.cUF = dfe::UFToCodigoUF(txt(o.empresa, "UF"));
    ide.CFOP = numero(o.cte, "CFOP");
    ide.natOp = u"PRESTACAO SERVICO TRANSPORTE"_s;
    ide.modelo = 67;
    ide.serie = NumeracaoCTe::Serie(o.config.value(u"CTE_SERIE"_s));
    ide.nCT = numero(o.cte, "NUMERO");
    // Takes the number just stored in nCT, so nCT has to be set first.
    ide.cCT = docfiscal::GerarCodigoAleatorioDFe(ide.nCT);
    ide.dhEmi = base::Clock::now();
    ide.tpImp = dfe::tiRetrato;
    ide.tpEmis = dfe::teNormal;
    // One mapping of AMBIENTE for the document and the component alike.
    ide.tpAmb = TdmCTe::Ambiente(o.config.value(u"AMBIENTE"_s));
    ide.tpCTe = cte::tcNormal;
    // A TIPOSERVICO outside the known range gives no value, and tpServ then keeps what the new
    // document already had.
    if (const auto servico = TipoServicoCTeOS(o.cte.value(u"TIPOSERVICO"_s)))
        ide.tpServ = *servico;
    ide.procEmi = dfe::peAplicativoContribuinte;
    ide.verProc = u"4.0"_s;
    ide.cMunEnv = numero(o.empresa, "ID_CIDADE");
    ide.xMunEnv = txt(o.empresa, "CIDADE");
    ide.UFEnv = txt(o.empresa, "UF");
    ide.modal = dfe::mdRodoviario;
    const int contribuinte = numero(o.config, "TIPO_CONTRIBUINTE_CTE");
    // The range is tested before the cast, so a stored number below or above the enum's values
    // never reaches indIEToma, which then stays as it was.
    if (contribuinte >= dfe::inContribuinte && contribuinte <= dfe::inNaoContribuinte)
        ide.indIEToma = dfe::TpcnindIEDest(contribuinte);
    ide.cMunIni = numero(o.cte, "CODMUNINI");
    ide.xMunIni = txt(o.cte, "MUNICIPIOINI");
    ide.UFIni = txt(o.cte, "UFINI");
    ide.cMunFim = numero(o.cte, "CODMUNFIM");
    ide.xMunFim = txt(o.cte, "MINICIPIOFIM");
    ide.UFFim = txt(o.cte, "UFFIM");
}

void preencheTomador(const Origem &o, cte::TCTe &t)
{
    if (o.tomador.isEmpty())
        return;
    const Linha &l = o.tomador;
    cte::TToma &toma = t.toma;
    toma.CNPJCPF = semPontuacao(txt(l, "CNPJ"));
    // A blank IE does not overwrite the field; the other texts of the group are assigned even when
    // empty.
    if (!txt(l, "IE").trimmed().isEmpty())
        toma.IE = semPontuacao(txt(l, "IE"));
    toma.xNome = txt(l, "RAZAO");
    toma.xFant = txt(l, "FANTASIA");
    toma.fone.clear();
    toma.email.clear();
    toma.enderToma.xLgr = txt(l, "ENDERECO");
    toma.enderToma.nro = txt(l, "NUMERO");
    toma.enderToma.xCpl.clear();
    toma.enderToma.xBairro = txt(l, "BAIRRO");
    toma.enderToma.cMun = numero(l, "CODMUN");
    toma.enderToma.xMun = txt(l, "MUNICIPIO");
    // Cannot throw at this point, because le() has already run the same check on the same row.
    toma.enderToma.CEP = cep(l, u"tomador"_s);
    toma.enderToma.UF = txt(l, "UF");
    toma.enderToma.cPais = 1058;
    toma.enderToma.xPais = u"BRASIL"_s;
}

void preencheValores(const Origem &o, cte::TCTe &t)
{
    t.vPrest.vTPrest = valor(o.cte, "TOTAL");
    t.vPrest.vRec = valor(o.cte, "RECEBIDO");
    cte::TICMS &icms = t.imp.ICMS;
    // Picks which single ICMS group the switch below fills. The company's CRT and state and the
    // state where the service starts decide it; the state where it ends plays no part.
    icms.SituTrib = SituacaoICMSCTeOS(o.empresa.value(u"CRT"_s), txt(o.empresa, "UF"), txt(o.cte, "UFINI"));
    switch (icms.SituTrib) {
    case dfe::cstICMSSN:
        icms.ICMSSN.CST = dfe::cst90;
        icms.ICMSSN.indSN = 1;
        break;
    case dfe::cstICMSOutraUF:
        // Assigning an empty value resets the whole group, so nothing but the CST differs from its
        // defaults. The default branch does the same for ICMS90.
        icms.ICMSOutraUF = {};
        icms.ICMSOutraUF.CST = dfe::cst90;
        break;
    default:
        icms.ICMS90 = {};
        icms.ICMS90.CST = dfe::cst90;
        break;
    }
    // The sentence and vTotTrib below come from the same column, so the amount in the text and the
    // amount in the field cannot drift apart.
    t.imp.infAdFisco = TextoTributosCTeOS(valor(o.cte, "VTOTTIRB"));
    t.imp.vTotTrib = valor(o.cte, "VTOTTIRB");
    cte::TinfTribFed &fed = t.imp.infTribFed;
    fed.vPIS = valor(o.cte, "VPIS");
    fed.vCOFINS = valor(o.cte, "VCOFINS");
    fed.vIR = valor(o.cte, "VIR");
    fed.vINSS = valor(o.cte, "VINSS");
    fed.vCSLL = valor(o.cte, "VCLSS");
}

void preencheServico(const Origem &o, cte::TCTe &t)
{
    cte::TInfCTeNorm &norm = t.infCTeNorm;
    norm.infServico.xDescServ = txt(o.cte, "DESCRICAOSERVICO");
    norm.infServico.qCarga = valor(o.cte, "QTD");
    cte::TSegCollectionItem &seg = *norm.seg.New();
    seg.respSeg = ResponsavelSeguroCTeOS(o.cte.value(u"RESPSEG"_s));
    seg.xSeg = txt(o.cte, "XSEG");
    seg.nApol = txt(o.cte, "NAPOLICE");
    cte::TRodoOS &rodo = norm.rodoOS;
    // One of the two identifies the charter; the TAF when it is a whole one.
    const QString taf = semPontuacao(txt(o.cte, "TAF"));
    // A TAF of any other length is sent empty, and the state registration takes its place on the
    // next line. With a TAF of "123" and a 25-digit registration only the registration is sent;
    // with a 12-digit TAF the registration is left empty even if the row has one.
    rodo.TAF = taf.size() == 12 ? taf : QString();
    rodo.NroRegEstadual = rodo.TAF.isEmpty() ? semPontuacao(txt(o.cte, "NROREGESTADUAL")) : QString();
    rodo.infFretamento.tpFretamento = cte::tfEventual;
    rodo.infFretamento.dhViagem = base::Clock::now();
    rodo.veic.placa = txt(o.transportadora, "PLACA");
    rodo.veic.RENAVAM = txt(o.transportadora, "RENAVAM");
    rodo.veic.UF = txt(o.transportadora, "UFPLACA");
}

void preencheRespTecnico(const Origem &o, cte::TCTe &t)
{
    if (o.respTecnico.isEmpty())
        return;
    t.infRespTec.CNPJ = semPontuacao(txt(o.respTecnico, "CNPJ"));
    t.infRespTec.xContato = txt(o.respTecnico, "NOME");
    t.infRespTec.email = txt(o.respTecnico, "EMAIL");
    t.infRespTec.fone = semPontuacao(txt(o.respTecnico, "TELEFONE"));
}

} // namespace

dfe::TpcnCSTIcms SituacaoICMSCTeOS(const QVariant &crt, const QString &ufEmitente, const QString &ufInicio)
{
    // CRT is tested before the states, so an issuer with CRT 1 gets the simplified group wherever
    // the service starts. With CRT 3, "sp " against "SP" gives CST 90, as spaces and case are
    // ignored, and SP against MG gives the other-state group.
    if (crt.toString().trimmed() == u"1"_s)
        return dfe::cstICMSSN;
    return ufEmitente.trimmed().toUpper() == ufInicio.trimmed().toUpper() ? dfe::cst90 : dfe::cstICMSOutraUF;
}

cte::TpcteRspSeg ResponsavelSeguroCTeOS(const QVariant &respSeg)
{
    // The column is compared with the enum's own number, so renumbering the enum would change
    // which stored rows count as the issuer. Null, text and unknown numbers fall to the service
    // taker.
    return !respSeg.isNull() && respSeg.toInt() == cte::rsEmitenteCTe ? cte::rsEmitenteCTe : cte::rsTomadorServico;
}

std::optional<cte::TpcteTipoServico> TipoServicoCTeOS(const QVariant &tipoServico)
{
    bool ok = false;
    const int v = tipoServico.toInt(&ok);
    // Null is tested on its own because a null column can convert to 0, which would pass for a
    // real service type instead of leaving the field alone.
    if (tipoServico.isNull() || !ok || v < cte::tsNormal || v > cte::tsExcessoBagagem)
        return std::nullopt;
    return cte::TpcteTipoServico(v);
}

QString TextoTributosCTeOS(const base::Currency &vTotTrib)
{
    return u"Lei da Transparencia: O valor aproximado de tributos incidentes sobre o preço deste servico é de R$"_s +
           base::formatFloat(u",0.00"_s, vTotTrib) + u" Fonte: IBPT"_s;
}

QString ConfereFretamento(const QString &taf, const QString &registroEstadual)
{
    // Punctuation is dropped before counting, so a number typed with dots or dashes still passes.
    // The length test comes first and also rejects an empty text, for which all_of alone would be
    // true.
    const auto digitos = [](const QString &t, int tamanho) {
        const QString d = semPontuacao(t);
        return d.size() == tamanho && std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c.isDigit(); });
    };
    if (digitos(taf, 12) || digitos(registroEstadual, 25))
        return {};
    return u"Informe o TAF (12 dígitos) ou o Nº Registro Estadual (25 dígitos)!"_s;
}

void PreencheCTeOS(core::TDados &dados, int codigo, cte::TConhecimentos &lista)
{
    // Has to finish before Add(): an error thrown here leaves the list untouched, while one thrown
    // later would leave a half-filled document in it. The steps after it read only from o and
    // write separate groups of t.
    const Origem o = le(dados, codigo);
    cte::TCTe &t = lista.Add().CTe();
    t.infCTe.versao = 4.0;
    preencheIde(o, t);
    PreencheEmitenteCTe(o.empresa, t.Emit);
    preencheTomador(o, t);
    preencheValores(o, t);
    preencheServico(o, t);
    preencheRespTecnico(o, t);
}

} // namespace transport
