// TCTeR: the frame of the CT-e reader (key, version, identification and the dispatch by kind),
// the complement, the issuer and the parties, the service value and taxes, the closing groups,
// signature and protocol, and the field reads every part of the reader shares.
#include "documents/cte/xml/CTeR.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/LeituraDFe.h"
#include "platform/base/Error.h"

#include <QRegularExpression>

#include <cmath>

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

TCTeR::TCTeR(TCTe &cte) : CTe(cte) {}

bool TCTeR::LerXml()
{
    m_leitor = &Leitor;
    Leitor.Grupo = Leitor.Arquivo;
    // One parse of the document: groups and fields are looked up on its elements, and the record
    // of what it had comes from the same parse. A text that is not well-formed is searched as text.
    struct Arvore {
        TLeitor &leitor;
        ~Arvore() { leitor.DescartarArvore(); }
    } arvore{Leitor};
    if (!Leitor.CarregarArvore(&CTe.ElementosLidos))
        CTe.ElementosLidos = TElementosLidos::DoTexto(Leitor.Arquivo);
    CTe.FusosLidos.clear();
    lerInfCte();
    lerIde();
    lerCompl();
    lerEmit();
    const TModeloCTe kind = ModeloDoCTe(CTe.ide);
    if (kind == moGTVe || CTe.ide.tpCTe == tcGTVe) {
        lerRem();
        lerDest();
        lerOrigemDestino(u"origem"_s, CTe.origem);
        lerOrigemDestino(u"destino"_s, CTe.destino);
        lerDetGTV();
    } else if (kind == moCTeSimp) {
        lerToma();
        lerInfCarga(1, CTe.infCarga);
        lerDet();
        lerInfModalSimplificado();
        lerCobr(1, CTe.cobr);
        lerInfCteSub(1, CTe.infCteSub);
        lerImp();
        lerTotal();
    } else if (CTe.ide.modelo == 57) {
        lerRem();
        lerExped();
        lerReceb();
        lerDest();
        lerVPrest();
        lerImp();
        lerInfCTeNorm();
        lerInfCteComp();
        lerInfCteAnu();
    } else {
        lerToma();
        lerVPrest();
        lerImp();
        lerInfCTeNorm();
        lerInfCteComp();
    }
    lerAutXML();
    lerInfRespTec();
    lerInfCTeSupl();
    lerSignature();
    lerProtCTe();
    return true;
}

// ---- field reads -------------------------------------------------------------------------------

QString TCTeR::texto(const QString &tag) { return LerTexto(*m_leitor, tag); }
int TCTeR::inteiro(const QString &tag) { return LerInteiro(*m_leitor, tag); }
Currency TCTeR::moeda(const QString &tag) { return LerMoeda(*m_leitor, tag); }
double TCTeR::real(const QString &tag) { return LerReal(*m_leitor, tag); }
QDateTime TCTeR::data(const QString &tag) { return LerData(*m_leitor, tag); }
QDateTime TCTeR::dataHora(const QString &tag)
{
    // The offset is kept aside, so that the moment is written back as it was written.
    static const QRegularExpression fuso(u"^[+-]\\d{2}:\\d{2}$"_s);
    const QString bruto = LerBruto(*m_leitor, tag).trimmed();
    if (bruto.size() > 19 && fuso.match(bruto.mid(19)).hasMatch())
        CTe.FusosLidos.insert(tag, bruto.mid(19));
    return LerDataHora(*m_leitor, tag);
}
TpcteTomador TCTeR::codigoTomador(int nivel, const QString &grupoTag)
{
    // The inner toma element after the group's own opening: the group may be named toma too.
    const QString texto = m_leitor->rExtrai(nivel, grupoTag);
    const qsizetype abre = texto.indexOf(u"<toma>"_s, 1);
    const qsizetype fecha = abre < 0 ? -1 : texto.indexOf(u"</toma>"_s, abre);
    bool ok = false;
    const TpcteTomador codigo = StrToTomador(ok, fecha < 0 ? QString() : texto.mid(abre + 6, fecha - abre - 6).trimmed());
    m_leitor->rGrupo(nivel, grupoTag);
    return codigo;
}

QString TCTeR::CNPJCPF(const QString &parada) { return m_leitor->rCampoCNPJCPF(parada); }

int TCTeR::inteiroExigido(const QString &tag)
{
    const QString valor = texto(tag).trimmed();
    bool ok = false;
    const int numero = valor.toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido (%2)"_s.arg(valor, tag));
    return numero;
}

QDateTime TCTeR::horaExigida(const QString &tag)
{
    const QString valor = texto(tag).trimmed();
    const QTime hora = QTime::fromString(valor, u"HH:mm:ss"_s);
    if (!hora.isValid())
        throw base::Error(u"'%1' não é um horário válido (%2)"_s.arg(valor, tag));
    return QDateTime(DataNula(), hora);
}

// ---- frame and identification ------------------------------------------------------------------

void TCTeR::lerInfCte()
{
    grupo(1, u"infCte"_s);
    bool IdAntesDaVersao = false;
    CTe.infCTe.versao = -1;
    LerIdEVersao(Leitor, u"infCte"_s, CTe.infCTe.Id, CTe.infCTe.versao, IdAntesDaVersao);
    // 3.10 and other numbers that name no layout are read with the 2.00 rules.
    bool ok = false;
    VersaoDF = DblToVersaoCTe(ok, std::floor(CTe.infCTe.versao) == CTe.infCTe.versao ? CTe.infCTe.versao : 0);
    if (!ok)
        VersaoDF = ve200;
}

void TCTeR::lerIde()
{
    if (!grupo(1, u"ide"_s))
        return;
    TIde &ide = CTe.ide;
    // The table reads every leaf; the guarded codes keep the model's value when absent.
    const TpcteFormaPagamento forPag = ide.forPag;
    const TpcteRetira retira = ide.retira;
    campos(CamposIde(), ide);
    ide.cCT = inteiroExigido(u"cCT"_s);
    ide.CFOP = inteiroExigido(u"CFOP"_s);
    ide.forPag = forPag;
    if (VersaoDF == ve200 && !texto(u"forPag"_s).isEmpty())
        ide.forPag = codigo(StrToFormaPagamentoCTe, u"forPag"_s);
    ide.retira = texto(u"retira"_s).isEmpty() ? retira : codigo(StrToRetira, u"retira"_s);
    if (v3())
        ide.indGlobalizado = texto(u"indGlobalizado"_s) == u"1" ? tiSim : tiNao;
    // Read for every model: a GTV-e's journey times and the contingency moment.
    ide.dhEmi = dataHora(u"dhEmi"_s);
    ide.dhSaidaOrig = dataHora(u"dhSaidaOrig"_s);
    ide.dhChegadaDest = dataHora(u"dhChegadaDest"_s);
    campos(CamposIdeContingencia(), ide);
    ide.dhCont = dataHora(u"dhCont"_s);

    ide.infPercurso.Clear();
    for (int i = 1; grupo(2, u"infPercurso"_s, i); ++i)
        ide.infPercurso.New()->UFPer = texto(u"UFPer"_s);
    lerTomadorIde();
}

void TCTeR::lerTomadorIde()
{
    TIde &ide = CTe.ide;
    // The taker code is the inner toma element's, also in the GTV-e's group named toma.
    for (const QString &tag : {u"toma03"_s, u"toma3"_s, u"toma"_s}) {
        if (grupo(2, tag)) {
            ide.toma03.Toma = codigoTomador(2, tag);
            break;
        }
    }
    const bool toma4 = grupo(2, u"toma4"_s);
    if (!toma4 && !grupo(2, u"tomaTerceiro"_s))
        return;
    TToma4 &t = ide.toma4;
    t.CNPJCPF = CNPJCPF();
    campos(CamposToma4(), t);
    t.toma = codigoTomador(2, toma4 ? u"toma4"_s : u"tomaTerceiro"_s);
    ide.toma03.Toma = t.toma;
    lerEndereco(3, u"enderToma"_s, t.enderToma);
}

void TCTeR::lerCompl()
{
    if (!grupo(1, u"compl"_s))
        return;
    TCompl &c = CTe.Compl;
    campos(CamposCompl(), c);
    if (grupo(2, u"fluxo"_s)) {
        campos(CamposFluxo(), c.fluxo);
        c.fluxo.pass.Clear();
        for (int i = 1; grupo(3, u"pass"_s, i); ++i)
            campos(CamposPass(), *c.fluxo.pass.New());
    }
    lerEntrega();
    const auto observacoes = [this](const QString &tag, TObsContCollection &lista) {
        lista.Clear();
        for (int i = 1; grupo(2, tag, i); ++i) {
            TObsContCollectionItem *o = lista.New();
            o->xCampo = m_leitor->rAtributo(u"xCampo="_s, tag);
            o->xTexto = texto(u"xTexto"_s);
        }
    };
    observacoes(u"ObsCont"_s, c.ObsCont);
    observacoes(u"ObsFisco"_s, c.ObsFisco);
}

void TCTeR::lerEntrega()
{
    TEntrega &e = CTe.Compl.Entrega;
    e.TipoData = tdNaoInformado;
    e.TipoHora = thNaoInformado;
    if (!grupo(2, u"Entrega"_s))
        return;
    // Tried in this order: a later one found overwrites the kind. A time must be one.
    if (grupo(3, u"semData"_s)) {
        e.TipoData = tdSemData;
        campos(CamposSemData(), e.semData);
    }
    if (grupo(3, u"comData"_s)) {
        e.TipoData = tdNaData;
        campos(CamposComData(), e.comData);
    }
    if (grupo(3, u"noPeriodo"_s)) {
        e.TipoData = tdNoPeriodo;
        campos(CamposNoPeriodo(), e.noPeriodo);
    }
    if (grupo(3, u"semHora"_s)) {
        e.TipoHora = thSemHorario;
        campos(CamposSemHora(), e.semHora);
    }
    if (grupo(3, u"comHora"_s)) {
        e.TipoHora = thNoHorario;
        e.comHora.tpHor = codigo(StrToTipoHorarioIntervalo, u"tpHor"_s);
        e.comHora.hProg = horaExigida(u"hProg"_s);
    }
    if (grupo(3, u"noInter"_s)) {
        e.TipoHora = thNoIntervalo;
        e.noInter.tpHor = codigo(StrToTipoHorarioIntervalo, u"tpHor"_s);
        e.noInter.hIni = horaExigida(u"hIni"_s);
        e.noInter.hFim = horaExigida(u"hFim"_s);
    }
}

// ---- issuer and parties ------------------------------------------------------------------------

void TCTeR::lerEmit()
{
    if (!grupo(1, u"emit"_s))
        return;
    TEmit &e = CTe.Emit;
    const TCRT crt = e.CRT;
    e.CNPJ = CNPJCPF();
    campos(CamposEmit(), e);
    if (texto(u"CRT"_s).isEmpty())
        e.CRT = crt;
    if (grupo(2, u"enderEmit"_s))
        campos(CamposEnderEmit(), e.enderEmit);
}

void TCTeR::lerEndereco(int nivel, const QString &tag, TEndereco &endereco)
{
    if (grupo(nivel, tag))
        campos(CamposEndereco(), endereco);
}

void TCTeR::lerToma()
{
    if (!v3())
        return;
    // The simplified CT-e's taker group begins with an element of its own name: on the parsed
    // tree the group is the outer one all the same.
    TToma &t = CTe.toma;
    if (!grupo(1, u"toma"_s))
        return;
    t.CNPJCPF = CNPJCPF();
    campos(CamposToma(), t);
    // The code is the inner element's, not the group's own text the table would take.
    t.Toma = codigoTomador(1, u"toma"_s);
    t.indIEToma = codigo(StrToIndIEDest, u"indIEToma"_s);
    lerEndereco(2, u"enderToma"_s, t.enderToma);
}

void TCTeR::lerRem()
{
    if (!grupo(1, u"rem"_s))
        return;
    TRem &r = CTe.rem;
    r.CNPJCPF = CNPJCPF(u"locColeta"_s);
    campos(CamposRem(), r);
    r.xNome = m_leitor->rCampo(tcStr, u"xNome"_s, u"locColeta"_s).toString();
    lerEndereco(2, u"enderReme"_s, r.enderReme);
    // Read, unlike the layout's own reading, so that a document read keeps its pick-up place.
    lerLocal(u"locColeta"_s, r.locColeta);
}

void TCTeR::lerExped()
{
    if (!grupo(1, u"exped"_s))
        return;
    CTe.exped.CNPJCPF = CNPJCPF();
    campos(CamposExped(), CTe.exped);
    lerEndereco(2, u"enderExped"_s, CTe.exped.enderExped);
}

void TCTeR::lerReceb()
{
    if (!grupo(1, u"receb"_s))
        return;
    CTe.receb.CNPJCPF = CNPJCPF();
    campos(CamposReceb(), CTe.receb);
    lerEndereco(2, u"enderReceb"_s, CTe.receb.enderReceb);
}

void TCTeR::lerDest()
{
    if (!grupo(1, u"dest"_s))
        return;
    TDest &d = CTe.dest;
    d.CNPJCPF = CNPJCPF(u"locEnt"_s);
    campos(CamposDest(), d);
    d.xNome = m_leitor->rCampo(tcStr, u"xNome"_s, u"locEnt"_s).toString();
    lerEndereco(2, u"enderDest"_s, d.enderDest);
    lerLocal(u"locEnt"_s, d.locEnt);
}

void TCTeR::lerLocal(const QString &tag, TLocColeta &l)
{
    if (!grupo(2, tag))
        return;
    l.CNPJCPF = CNPJCPF();
    l.xNome = texto(u"xNome"_s);
    l.xLgr = texto(u"xLgr"_s);
    l.nro = texto(u"nro"_s);
    l.xCpl = texto(u"xCpl"_s);
    l.xBairro = texto(u"xBairro"_s);
    l.cMun = inteiro(u"cMun"_s);
    l.xMun = texto(u"xMun"_s);
    l.UF = texto(u"UF"_s);
}

void TCTeR::lerOrigemDestino(const QString &tag, TEnderEmit &endereco)
{
    if (grupo(1, tag))
        campos(CamposEnderEmit(), endereco);
}

// ---- service value and taxes -------------------------------------------------------------------

void TCTeR::lerVPrest()
{
    if (!grupo(1, u"vPrest"_s))
        return;
    campos(CamposVPrest(), CTe.vPrest);
    lerComp(2, CTe.vPrest.Comp);
}

void TCTeR::lerComp(int nivel, TCompCollection &lista)
{
    lista.Clear();
    for (int i = 1; grupo(nivel, u"Comp"_s, i); ++i)
        campos(CamposComp(), *lista.New());
}

void TCTeR::lerImp()
{
    if (!grupo(1, u"imp"_s))
        return;
    TImp &imp = CTe.imp;
    campos(CamposImp(), imp);
    if (grupo(2, u"ICMS"_s))
        lerICMS();
    if (grupo(2, u"ICMSUFFim"_s)) {
        campos(CamposICMSUFFim(), imp.ICMSUFFim);
    }
    if (grupo(2, u"infTribFed"_s))
        campos(CamposInfTribFed(), imp.infTribFed);
}

void TCTeR::lerICMS()
{
    TICMS &icms = CTe.imp.ICMS;
    // A group whose CST does not fit it is passed over as a whole; a later one found overwrites
    // the situation.
    const auto cst = [&] { return texto(u"CST"_s); };
    if (grupo(3, u"ICMS00"_s) && cst() == u"00") {
        campos(CamposICMS00(), icms.ICMS00);
        icms.SituTrib = cst00;
    }
    if (grupo(3, u"ICMS20"_s) && cst() == u"20") {
        campos(CamposICMS20(), icms.ICMS20);
        icms.SituTrib = cst20;
    }
    if (grupo(3, u"ICMS45"_s)) {
        const QString c = cst();
        if (c == u"40" || c == u"41" || c == u"51") {
            campos(CamposICMS45(), icms.ICMS45);
            icms.SituTrib = c == u"40" ? cst40 : c == u"41" ? cst41 : cst51;
        }
    }
    if (grupo(3, u"ICMS60"_s) && cst() == u"60") {
        campos(CamposICMS60(), icms.ICMS60);
        icms.SituTrib = cst60;
    }
    if (grupo(3, u"ICMS90"_s) && cst() == u"90") {
        campos(CamposICMS90(), icms.ICMS90);
        icms.SituTrib = cst90;
    }
    if (grupo(3, u"ICMSOutraUF"_s) && cst() == u"90") {
        campos(CamposICMSOutraUF(), icms.ICMSOutraUF);
        icms.SituTrib = cstICMSOutraUF;
    }
    if (grupo(3, u"ICMSSN"_s)) {
        campos(CamposICMSSN(), icms.ICMSSN);
        icms.SituTrib = cstICMSSN;
    }
}

// ---- complement, annulment and the closing groups ----------------------------------------------

void TCTeR::lerInfCteComp()
{
    if (v4()) {
        if (!grupo(1, u"infCteComp"_s))
            return;
        CTe.infCteComp10.Clear();
        for (int i = 1; grupo(1, u"infCteComp"_s, i); ++i)
            CTe.infCteComp10.New()->chCTe = texto(u"chCTe"_s);
        return;
    }
    if (grupo(1, u"infCteComp"_s))
        CTe.infCteComp.chave = texto(v3() ? u"chCTe"_s : u"chave"_s);
}

void TCTeR::lerInfCteAnu()
{
    if (!grupo(1, u"infCteAnu"_s))
        return;
    CTe.infCteAnu.chCTe = texto(u"chCte"_s);
    CTe.infCteAnu.dEmi = data(u"dEmi"_s);
}

void TCTeR::lerAutXML()
{
    if (!grupo(1, u"autXML"_s))
        return;
    CTe.autXML.Clear();
    for (int i = 1; grupo(1, u"autXML"_s, i); ++i)
        CTe.autXML.New()->CNPJCPF = CNPJCPF();
}

void TCTeR::lerInfRespTec()
{
    if (!grupo(1, u"infRespTec"_s))
        return;
    TinfRespTec &r = CTe.infRespTec;
    r.CNPJ = texto(u"CNPJ"_s);
    campos(CamposInfRespTec(), r);
    r.idCSRT = inteiro(u"idCSRT"_s);
    r.hashCSRT = texto(u"hashCSRT"_s);
}

void TCTeR::lerInfCTeSupl()
{
    if (grupo(1, u"infCTeSupl"_s))
        CTe.infCTeSupl.qrCodCTe = SemMarcasCDATA(texto(u"qrCodCTe"_s));
}

void TCTeR::lerSignature()
{
    // A read signature keeps its values and is written back as read.
    LerAssinatura(Leitor, CTe.signature);
}

void TCTeR::lerProtCTe()
{
    if (!grupo(1, u"protCTe"_s))
        return;
    TProcCTe &p = CTe.procCTe;
    p.Versao = Leitor.rAtributo(u"versao="_s);
    grupo(2, u"infProt"_s);
    p.Id = Leitor.rAtributo(u"Id="_s);
    p.tpAmb = codigo(StrToTipoAmbiente, u"tpAmb"_s);
    p.verAplic = texto(u"verAplic"_s);
    p.chCTe = texto(u"chCTe"_s);
    p.dhRecbto = dataHora(u"dhRecbto"_s);
    p.nProt = texto(u"nProt"_s);
    p.digVal = texto(u"digVal"_s);
    p.cStat = inteiro(u"cStat"_s);
    p.xMotivo = texto(u"xMotivo"_s);
    grupo(1, u"protCTe"_s);
    p.cMsg = inteiro(u"cMsg"_s);
    p.xMsg = texto(u"xMsg"_s);
}

} // namespace cte
