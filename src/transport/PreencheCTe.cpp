// The builder of the road CT-e from its stored rows: everything is read and checked first, then
// the model is filled group by group.
#include "transport/PreencheCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Query.h"
#include "registry/Rotinas.h"
#include "transport/ColunasCTe.h"
#include "transport/DmCTe.h"

#include <QList>

namespace transport {

using namespace Qt::StringLiterals;
using registry::semPontuacao;

namespace {

using Linha = QVariantMap;

using colunas::numero;
using colunas::txt;
using colunas::valor;

// A weight kept with decimals, sent as whole kilograms.
int inteiroDe(const Linha &l, const char *coluna)
{
    // Rounds to no decimals, then divides the scaled integer by its scale: 7850.7 becomes 7851,
    // held as 7851 * kScale, and returns 7851.
    return int(base::RoundABNT(valor(l, coluna), 0).raw() / base::Currency::kScale);
}

// The model keeps the postal code as a number: "01310-100" without punctuation is 01310100,
// returned as 1310100. Empty or unreadable text gives 0.
int cep(const QString &texto)
{
    bool ok = false;
    const int n = semPontuacao(texto).toInt(&ok);
    return ok ? n : 0;
}

// Rounds to the two decimals with which the ICMS amounts and the values of other documents are
// sent.
base::Currency abnt(const base::Currency &v)
{
    return base::RoundABNT(v, 2);
}

// The rows the CT-e is made of, read and checked before the model is touched.
struct Origem {
    // A row that was not found is an empty map. Only the CT-e and the tractor are required by le;
    // the steps below test the sender, recipient and carrier for emptiness.
    Linha cte, empresa, config, parametro, cfop, cidadeIni, cidadeFim, remetente, destinatario, cavalo,
        transportadora;
    QList<Linha> detalhes, seguradoras, reboques;
};

Linha uma(core::TDados &d, const QString &sql, const QVariantMap &p)
{
    return core::linha(d.Conexao, sql, p);
}

// Does all the reading and raises every refusal of its own before PreencheCTe adds anything to the
// list, so a refused CT-e leaves no half-filled entry behind.
Origem le(core::TDados &d, int codigo)
{
    Origem o;
    // Read first because the other queries are keyed by its columns.
    o.cte = uma(d, u"select * from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, codigo}});
    if (o.cte.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    o.empresa = uma(d, u"select * from EMPRESA where CODIGO = :E"_s, {{u"E"_s, o.cte.value(u"FKEMPRESA"_s)}});
    o.config = uma(d, u"select AMBIENTE, TIPO_CONTRIBUINTE_CTE, CTE_PIS, CTE_COFINS from VENDAS_PARAMETROS"
                      " where EMPRESA = :E"_s,
                   {{u"E"_s, o.cte.value(u"FKEMPRESA"_s)}});
    o.parametro = uma(d, u"select CNPJ, CONTATO, EMAIL_SUPORTE, FONE1 from CONFIG"_s, {});
    o.cfop = uma(d, u"select DESCRICAO from CFOP where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"CFOP"_s)}});
    o.cidadeIni = uma(d, u"select DESCRICAO from CIDADE where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"CODMUNINI"_s)}});
    o.cidadeFim = uma(d, u"select DESCRICAO from CIDADE where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"CODMUNFIM"_s)}});
    o.remetente = uma(d, u"select * from CTE_REMETENTE where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"FK_REMETENTE"_s)}});
    o.destinatario =
        uma(d, u"select * from CTE_DESTINATARIO where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"FK_DESTINATARIO"_s)}});
    o.transportadora =
        uma(d, u"select NOME, CNPJ from TRANSPORTADORA where CODIGO = :C"_s, {{u"C"_s, o.cte.value(u"FKTRANSPORTADOR"_s)}});
    // The order by CODIGO fixes the line numbers quoted in the key error below and decides which
    // of two equal lines preencheCarga takes as the main product.
    o.detalhes = core::linhas(d.Conexao, u"select * from CTE_DETALHE where FK_CTE_MASTER = :M order by CODIGO"_s, {{u"M"_s, codigo}});
    o.seguradoras = core::linhas(d.Conexao, u"select * from CTE_SEGURADORA where FK_CTE = :M order by CODIGO"_s, {{u"M"_s, codigo}});

    // The authority wants the carrier's RNTRC: the tractor's, never a made-up one.
    const QString placa = txt(o.cte, "FK_VEICULO").trimmed();
    // The tractor is found by its plate, not by a code, and the same plate selects its trailers
    // further down.
    o.cavalo = uma(d, u"select * from VEICULOS_CAVALO where PLACA = :P"_s, {{u"P"_s, placa}});
    if (o.cavalo.isEmpty())
        throw base::Error(u"Veículo não foi encontrado!"_s);
    // Tested without punctuation, so a field holding only dots or dashes counts as empty.
    if (semPontuacao(txt(o.cavalo, "RNTC")).isEmpty())
        throw base::Error(u"Informe o RNTRC do veículo %1!"_s.arg(placa));
    o.reboques = core::linhas(d.Conexao, u"select * from VEICULOS_REBOQUE where PLACA_CAVALO = :P order by CODIGO"_s, {{u"P"_s, placa}});

    // An NF-e item without its key is refused by the authority: said here, by the line.
    if (txt(o.cte, "DOCUMENTO") != u"S"_s) {
        // Lines of a CT-e whose DOCUMENTO is "S" are sent as other documents and carry no NF-e
        // key, so they skip this check.
        for (int i = 0; i < o.detalhes.size(); ++i) {
            const QString chave = txt(o.detalhes[i], "CHAVE").trimmed();
            const bool digitos = std::all_of(chave.cbegin(), chave.cend(), [](QChar ch) { return ch.isDigit(); });
            if (chave.size() != 44 || !digitos)
                throw base::Error(u"A nota da linha %1 (%2) não tem chave de acesso de 44 dígitos!"_s.arg(i + 1).arg(
                    txt(o.detalhes[i], "DESCRICAO")));
        }
    }
    return o;
}

// Must run before preencheEmitente, which copies the city names set here, and before
// preenchePartes, which may replace indIEToma.
void preencheIde(const Origem &o, cte::TCTe &t)
{
    cte::TIde &ide = t.ide;
    ide.cUF = numero(o.empresa, "ID_UF");
    ide.CFOP = numero(o.cte, "CFOP");
    ide.natOp = txt(o.cfop, "DESCRICAO").left(50);
    // Any received amount above zero marks the CT-e as paid, a partial one included.
    ide.forPag = valor(o.cte, "RECEBIDO") > base::Currency() ? cte::fpPago : cte::fpAPagar;
    ide.indGlobalizado = dfe::tiNao;
    ide.modelo = 57;
    ide.serie = numero(o.cte, "SERIE");
    ide.nCT = numero(o.cte, "NUMERO");
    // Derived from nCT, so it has to follow the line that sets it.
    ide.cCT = docfiscal::GerarCodigoAleatorioDFe(ide.nCT);
    // The issue time is the moment the model is built, not a stored date.
    ide.dhEmi = base::Clock::now();
    ide.tpImp = dfe::tiRetrato;
    ide.tpEmis = dfe::teNormal;
    // One mapping of AMBIENTE for the document and the component alike.
    ide.tpAmb = TdmCTe::Ambiente(o.config.value(u"AMBIENTE"_s));
    // A null converts to 0, which would read as a normal CT-e, hence the separate null test. Null
    // and values other than 0 and 1 leave tpCTe at its default.
    const QVariant finalidade = o.cte.value(u"FINALIDADE"_s);
    if (!finalidade.isNull() && finalidade.toInt() == 0)
        ide.tpCTe = cte::tcNormal;
    else if (finalidade.toInt() == 1)
        ide.tpCTe = cte::tcComplemento;
    ide.procEmi = dfe::peAplicativoContribuinte;
    // The range is tested before the cast, so a number outside the enum never becomes one of its
    // values. What is set here holds only until preenchePartes finds the taker's own row.
    const int contribuinte = numero(o.config, "TIPO_CONTRIBUINTE_CTE");
    if (contribuinte >= dfe::inContribuinte && contribuinte <= dfe::inNaoContribuinte)
        ide.indIEToma = dfe::TpcnindIEDest(contribuinte);
    ide.verProc = u"4.0"_s;
    ide.cMunEnv = numero(o.empresa, "ID_CIDADE");
    ide.xMunEnv = txt(o.empresa, "CIDADE");
    ide.UFEnv = txt(o.empresa, "UF");
    ide.modal = dfe::mdRodoviario;
    ide.tpServ = cte::tsNormal;
    ide.cMunIni = numero(o.cte, "CODMUNINI");
    ide.xMunIni = txt(o.cidadeIni, "DESCRICAO");
    ide.UFIni = txt(o.cte, "UFINI");
    ide.cMunFim = numero(o.cte, "CODMUNFIM");
    ide.xMunFim = txt(o.cidadeFim, "DESCRICAO");
    ide.UFFim = txt(o.cte, "UFFIM");
    ide.retira = cte::rtSim;
    ide.xDetRetira.clear();
    // A taker other than "0" or "1" leaves Toma at its default.
    const QString tomador = txt(o.cte, "TOMADOR").trimmed();
    if (tomador == u"0"_s)
        ide.toma03.Toma = cte::tmRemetente;
    else if (tomador == u"1"_s)
        ide.toma03.Toma = cte::tmDestinatario;
}

void preencheEmitente(const Origem &o, cte::TCTe &t)
{
    const QString fisco = txt(o.cte, "OBS_FISCO").trimmed();
    // The item is created only when there is text, so a blank remark adds no empty entry.
    if (!fisco.isEmpty()) {
        cte::TObsContCollectionItem &obs = *t.Compl.ObsFisco.New();
        obs.xCampo = u"Fisco"_s;
        obs.xTexto = fisco;
    }
    const QString contribuinte = txt(o.cte, "OBS_CONTRIBUINTE").trimmed();
    if (!contribuinte.isEmpty())
        t.Compl.xObs = contribuinte;
    // Taken from the ide group, already filled by then, and cut to 15 characters.
    t.Compl.fluxo.xOrig = t.ide.xMunIni.left(15);
    t.Compl.fluxo.xDest = t.ide.xMunFim.left(15);

    PreencheEmitenteCTe(o.empresa, t.Emit);
}

// A template, so that the sender's and the recipient's address groups share one filling; the type
// only needs members with these names.
template <typename Endereco>
void endereco(const Linha &l, Endereco &end)
{
    end.xLgr = txt(l, "ENDERECO");
    end.nro = txt(l, "NUMERO");
    end.xBairro = txt(l, "BAIRRO");
    end.cMun = numero(l, "ID_CIDADE");
    end.xMun = txt(l, "CIDADE");
    end.CEP = cep(txt(l, "CEP"));
    end.UF = txt(l, "UF");
    end.cPais = 1058;
    end.xPais = u"Brasil"_s;
}

// Only the taker's own registration decides whether it is an ICMS contributor.
void preenchePartes(const Origem &o, cte::TCTe &t)
{
    // The same TOMADOR codes as in preencheIde: "0" lets the sender decide indIEToma, "1" the
    // recipient. With any other code, or when the taker's row is missing, the value from the
    // settings stays.
    const QString tomador = txt(o.cte, "TOMADOR").trimmed();
    if (!o.remetente.isEmpty()) {
        const Linha &r = o.remetente;
        t.rem.CNPJCPF = semPontuacao(txt(r, "CNPJ"));
        const bool contribuinte = txt(r, "CONTRIBUINTE") == u"S"_s;
        // The sender's IE is sent only when its row is marked as a contributor; otherwise the
        // field is left unset even if the row has one.
        if (contribuinte)
            t.rem.IE = semPontuacao(txt(r, "IE"));
        if (tomador == u"0"_s)
            t.ide.indIEToma = contribuinte ? dfe::inContribuinte : dfe::inNaoContribuinte;
        t.rem.xNome = txt(r, "NOME");
        t.rem.xFant = txt(r, "NOME");
        endereco(r, t.rem.enderReme);
    }
    if (!o.destinatario.isEmpty()) {
        const Linha &d = o.destinatario;
        const QString ie = txt(d, "IE").trimmed();
        // The recipient is judged by the IE text rather than a flag: blank, "ISENTO" or "Isento"
        // all mean it is not a contributor, and then no IE is sent.
        const bool isento = ie.isEmpty() || ie.toUpper() == u"ISENTO"_s;
        if (!isento)
            t.dest.IE = semPontuacao(ie);
        if (tomador == u"1"_s)
            t.ide.indIEToma = isento ? dfe::inNaoContribuinte : dfe::inContribuinte;
        t.dest.CNPJCPF = semPontuacao(txt(d, "CNPJ"));
        t.dest.xNome = txt(d, "NOME");
        endereco(d, t.dest.enderDest);
    }
}

void preencheICMS(const Origem &o, cte::TICMS &icms)
{
    // A CST that CSTDoCTe does not know leaves the whole ICMS group at its defaults, without an
    // error.
    const std::optional<dfe::TpcnCSTIcms> cst = CSTDoCTe(txt(o.cte, "CST_ICMS"));
    if (!cst)
        return;
    const base::Currency vBC = abnt(valor(o.cte, "BASE_ICMS"));
    const base::Currency pICMS = abnt(valor(o.cte, "ALIQUOTA_ICMS"));
    const base::Currency vICMS = abnt(valor(o.cte, "VALOR_ICMS"));
    // The CST is set twice, here to name the situation and again inside the one group that the
    // switch fills.
    icms.SituTrib = *cst;
    switch (*cst) {
    case dfe::cst00:
        icms.ICMS00.CST = dfe::cst00;
        icms.ICMS00.vBC = vBC;
        icms.ICMS00.pICMS = pICMS;
        icms.ICMS00.vICMS = vICMS;
        break;
    case dfe::cst20:
        icms.ICMS20.CST = dfe::cst20;
        icms.ICMS20.vBC = vBC;
        icms.ICMS20.pICMS = pICMS;
        icms.ICMS20.vICMS = vICMS;
        break;
    case dfe::cst60:
        // This group gets its code only; the stored base, rate and amount are not copied.
        icms.ICMS60.CST = dfe::cst60;
        break;
    case dfe::cst90:
        icms.ICMS90.CST = dfe::cst90;
        icms.ICMS90.pRedBC = base::Currency();
        icms.ICMS90.vBC = vBC;
        icms.ICMS90.pICMS = pICMS;
        icms.ICMS90.vICMS = vICMS;
        icms.ICMS90.vCred = base::Currency();
        break;
    default: // 40, 41, 51
        // CSTDoCTe yields seven codes and four have their own case, so only 40, 41 and 51 get
        // here. They share one group, which keeps the actual code.
        icms.ICMS45.CST = *cst;
        break;
    }
}

void preencheValores(const Origem &o, cte::TCTe &t)
{
    t.vPrest.vTPrest = valor(o.cte, "VALOR_SERVICO");
    t.vPrest.vRec = valor(o.cte, "RECEBIDO");
    preencheICMS(o, t.imp.ICMS);
    t.imp.vTotTrib = valor(o.cte, "OUTROS_TRIBUTOS");
    // The settings hold percentages: a service of 1000.00 at 1.65 gives 1000 * 1.65 / 100 = 16.50.
    // The division comes last, so the rate itself is not rounded first.
    const base::Currency cem = base::Currency::fromUnits(100);
    t.imp.infTribFed.vPIS = t.vPrest.vTPrest * valor(o.config, "CTE_PIS") / cem;
    t.imp.infTribFed.vCOFINS = t.vPrest.vTPrest * valor(o.config, "CTE_COFINS") / cem;
}

void preencheCarga(const Origem &o, cte::TCTe &t)
{
    cte::TInfCarga &carga = t.infCTeNorm.infCarga;
    carga.vCarga = valor(o.cte, "VALOR_CARGA");
    // The predominant product: the line that weighs most in value, the first of equals.
    const Linha *maior = nullptr;
    // The strict comparison keeps the earlier line on a tie: totals of 100, 300 and 300 pick the
    // second line.
    for (const Linha &l : o.detalhes)
        if (!maior || valor(l, "TOTAL") > valor(*maior, "TOTAL"))
            maior = &l;
    if (maior)
        carga.proPred = txt(*maior, "DESCRICAO");
    cte::TInfQCollectionItem &q = *carga.infQ.New();
    // The keys match those UnidadeCargaImportada produces, so a change to one table has to be made
    // in the other.
    static const struct {
        const char *chave;
        dfe::TUnidMed unidade;
        const char *medida;
    } unidades[] = {{"0", dfe::uM3, "PESO CUBADO"},
                    {"1", dfe::uKG, "PESO BRUTO"},
                    {"2", dfe::uTON, "PESO BRUTO"},
                    {"3", dfe::uUNIDADE, "UNIDADES"},
                    {"4", dfe::uLITROS, "LITRAGEM"}};
    const QString metragem = txt(o.cte, "METRAGEM").trimmed();
    // The keys are distinct, so at most one entry matches. An unknown METRAGEM leaves unit and
    // measure name at their defaults, while the quantity is still set below.
    for (const auto &u : unidades) {
        if (metragem == QLatin1String(u.chave)) {
            q.cUnid = u.unidade;
            q.tpMed = QString::fromUtf8(u.medida);
        }
    }
    q.qCarga = valor(o.cte, "QTD");

    // This must stay the same test that le uses to decide on checking the keys; the NF-e branch
    // relies on those 44 digits having been verified.
    if (txt(o.cte, "DOCUMENTO") == u"S"_s) {
        for (const Linha &l : o.detalhes) {
            cte::TInfOutrosCollectionItem &outro = *t.infCTeNorm.infDoc.infOutros.New();
            outro.tpDoc = cte::tdDeclaracao;
            outro.descOutros = txt(l, "DESCRICAO");
            outro.nDoc = QString::number(numero(l, "NUMERO"));
            outro.vDocFisc = abnt(valor(l, "TOTAL"));
        }
    } else {
        for (const Linha &l : o.detalhes)
            t.infCTeNorm.infDoc.infNFe.New()->chave = txt(l, "CHAVE").trimmed();
    }
    for (const Linha &s : o.seguradoras) {
        cte::TSegCollectionItem &seg = *t.infCTeNorm.seg.New();
        const QString resp = txt(s, "RESPONSAVEL");
        // The screen offers these two; anything else is taken as the issuer's own insurance.
        seg.respSeg = resp == u"Tomador de Serviço"_s ? cte::rsTomadorServico : cte::rsEmitenteCTe;
        seg.xSeg = txt(s, "NOME");
        seg.nApol = txt(s, "APOLICE");
        seg.vCarga = valor(s, "VALOR_SEGURADO");
        seg.nAver = txt(s, "AVERBACAO");
    }
}

void preencheRodo(const Origem &o, cte::TCTe &t)
{
    cte::TRodo &rodo = t.infCTeNorm.rodo;
    const Linha &c = o.cavalo;
    // The tractor goes in as the first vehicle, ahead of its trailers.
    cte::TVeicCollectionItem &v = *rodo.veic.New();
    v.cInt = u"001"_s;
    v.placa = txt(c, "PLACA");
    v.UF = txt(c, "UF");
    v.RENAVAM = txt(c, "RENAVAM");
    v.tara = inteiroDe(c, "TARA");
    v.capKG = inteiroDe(c, "PESO");
    v.capM3 = 0;
    const int tipo = numero(c, "TIPO");
    // 0 is a valid type, so a null column is tested apart from it. Null or a value outside 0 to 6
    // leaves tpRod at its default.
    if (!c.value(u"TIPO"_s).isNull() && tipo >= 0 && tipo <= 6)
        v.tpRod = dfe::TpcteTipoRodado(tipo);
    v.tpCar = dfe::TpcteTipoCarroceria(numero(c, "CARROCERIA"));
    for (const Linha &r : o.reboques) {
        // A trailer is left out unless its plate has exactly 7 characters: "ABC1234" is sent,
        // "ABC-1234" with its 8 is not.
        if (txt(r, "PLACA").size() != 7)
            continue;
        cte::TVeicCollectionItem &reb = *rodo.veic.New();
        reb.cInt = u"001"_s;
        reb.placa = txt(r, "PLACA");
        reb.RENAVAM = txt(r, "RENAVAM");
        reb.UF = txt(r, "UF");
        reb.tara = inteiroDe(r, "TARA");
        reb.capKG = inteiroDe(r, "PESO");
        reb.capM3 = 0;
        reb.tpVeic = cte::tvReboque;
        reb.tpCar = dfe::TpcteTipoCarroceria(numero(r, "CARROCERIA"));
    }
    // A driver is a person: only a carrier registered by its CPF is one.
    const QString cpf = semPontuacao(txt(o.transportadora, "CNPJ"));
    // 11 digits make a CPF; a carrier with a 14-digit CNPJ adds no driver.
    if (!o.transportadora.isEmpty() && cpf.size() == 11) {
        cte::TMotoCollectionItem &m = *rodo.moto.New();
        m.xNome = txt(o.transportadora, "NOME");
        m.CPF = cpf;
    }
    // Cannot be empty here, because le refuses a tractor without it.
    rodo.RNTRC = semPontuacao(txt(c, "RNTC"));
    // Sent as midnight at the start of the delivery day; a null DATA_ENTREGA gives an invalid
    // date-time.
    rodo.dPrev = o.cte.value(u"DATA_ENTREGA"_s).toDate().startOfDay();
    rodo.lota = cte::ltNao;
}

void preencheFim(const Origem &o, cte::TCTe &t)
{
    // The technical contact comes from the CONFIG row, and only for a company flagged "S".
    if (txt(o.empresa, "RESPONSAVEL_TECNICO") == u"S"_s) {
        t.infRespTec.CNPJ = semPontuacao(txt(o.parametro, "CNPJ"));
        t.infRespTec.xContato = txt(o.parametro, "CONTATO");
        t.infRespTec.email = txt(o.parametro, "EMAIL_SUPORTE");
        t.infRespTec.fone = semPontuacao(txt(o.parametro, "FONE1"));
        t.infRespTec.hashCSRT.clear();
    }
    // The same value that makes preencheIde choose tcComplemento, so only a complementary CT-e
    // names the one it refers to.
    if (numero(o.cte, "FINALIDADE") == 1) {
        // Both forms: the writer takes the one of its layout.
        const QString chave = txt(o.cte, "CHAVE_REFERENCIADA").trimmed();
        t.infCteComp.chave = chave;
        t.infCteComp10.New()->chCTe = chave;
    }
}

} // namespace

// The match is exact, without trimming: "00" is found, while "0" or " 00" gives nullopt, which
// callers must handle.
std::optional<dfe::TpcnCSTIcms> CSTDoCTe(const QString &cst)
{
    static const struct {
        const char *texto;
        dfe::TpcnCSTIcms cst;
    } tabela[] = {{"00", dfe::cst00}, {"20", dfe::cst20}, {"40", dfe::cst40}, {"41", dfe::cst41},
                  {"51", dfe::cst51}, {"60", dfe::cst60}, {"90", dfe::cst90}};
    for (const auto &l : tabela)
        if (cst == QLatin1String(l.texto))
            return l.cst;
    return std::nullopt;
}

// Depends only on the company row, so it can fill an issuer without a stored CT-e.
void PreencheEmitenteCTe(const QVariantMap &empresa, cte::TEmit &e)
{
    e.CNPJ = semPontuacao(txt(empresa, "CNPJ"));
    e.IE = semPontuacao(txt(empresa, "IE"));
    e.xNome = txt(empresa, "RAZAO");
    e.xFant = txt(empresa, "FANTASIA");
    e.enderEmit.xLgr = txt(empresa, "ENDERECO");
    e.enderEmit.nro = txt(empresa, "NUMERO");
    e.enderEmit.xCpl = txt(empresa, "COMPLEMENTO");
    e.enderEmit.xBairro = txt(empresa, "BAIRRO");
    e.enderEmit.cMun = numero(empresa, "ID_CIDADE");
    e.enderEmit.xMun = txt(empresa, "CIDADE");
    e.enderEmit.CEP = cep(txt(empresa, "CEP"));
    e.enderEmit.UF = txt(empresa, "UF");
    e.enderEmit.fone = semPontuacao(txt(empresa, "FONE"));
    // A code other than 1, 2 or 3 leaves CRT as the caller had it.
    const QString crt = txt(empresa, "CRT").trimmed();
    if (crt == u"1"_s)
        e.CRT = cte::crtSimplesNacional;
    else if (crt == u"2"_s)
        e.CRT = cte::crtSimplesExcessoReceita;
    else if (crt == u"3"_s)
        e.CRT = cte::crtRegimeNormal;
}

void PreencheCTe(core::TDados &dados, int codigo, cte::TConhecimentos &lista)
{
    // Comes before lista.Add so that an error raised here leaves the list unchanged.
    const Origem o = le(dados, codigo);
    cte::TCTe &t = lista.Add().CTe();
    // The order matters for the first three steps: the issuer's step reads the city names from
    // ide, and the parties' step overrides the taker's indicator set there.
    preencheIde(o, t);
    preencheEmitente(o, t);
    preenchePartes(o, t);
    preencheValores(o, t);
    preencheCarga(o, t);
    preencheRodo(o, t);
    preencheFim(o, t);
}

} // namespace transport
