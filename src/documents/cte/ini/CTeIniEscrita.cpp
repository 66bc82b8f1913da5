// Writing a CT-e's model as the CT-e ini text: the sections in the format's order, the keys of each
// in its table's order, the groups of the document's own kind. Date-times keep their time, only the
// ICMS group of the document's tax situation is written, a CT-e OS writes its insurance once, and
// the units of a carried document and the papers of a prior document stand under names of their
// own, so that nothing one item wrote is overwritten by another.
#include "documents/cte/ini/CTeIni.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/ini/CTeIniSecoes.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/SecaoIni.h"

using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;
using namespace cte::ini;

// The type is tested before the model number, so a simplified document is recognised whatever its
// modelo says: modelo 57 with tcCTeSimp gives moCTeSimp, with another type moCTe. Any number other
// than 64 and 67 also ends as moCTe.
TModeloCTe ModeloDoCTe(const TCTe &c)
{
    if (c.ide.tpCTe == tcCTeSimp || c.ide.tpCTe == tcSubstCTeSimpl)
        return moCTeSimp;
    switch (c.ide.modelo) {
    case 64: return moGTVe;
    case 67: return moCTeOS;
    default: return moCTe;
    }
}

namespace {

// Writes one document. The gerar methods append to the shared writer s: secao opens a section and
// the keys written next belong to it, so the order of the calls is the layout of the text. A key
// written after a call that opens sections of its own would land in the wrong section, which is
// why each group writes its plain keys before its numbered lists.
class GeradorCTeIni {
public:
    // Binds references and copies nothing, so the document must outlive the object. The kind is
    // worked out once, and all the groups written follow that one decision.
    explicit GeradorCTeIni(const TCTe &cte) : m(cte), n(cte.infCTeNorm), modelo(ModeloDoCTe(cte)) {}

    QString gerar();

private:
    // Besides leaving sections out, this decides where data come from: a simplified document has
    // its cargo, road data, billing and substitution in the document itself (m), the other kinds
    // in infCTeNorm (n).
    bool simplificado() const { return modelo == moCTeSimp; }

    void gerarIde();
    void gerarTomadores();
    void gerarCompl();
    void gerarEmit();
    void gerarRem();
    void gerarParte(const QString &secao, const QString &CNPJCPF, const QString &IE, const QString &xNome,
                    const QString &fone, const TEndereco &e);
    void gerarEndereco(const TEndereco &e);
    void gerarEnderecoEmit(const QString &secao, const TEnderEmit &e);
    void gerarImp();
    void gerarCarga();
    void gerarDocAnt();
    void gerarServicoOS();
    void gerarDocumentos();
    void gerarUnidades(const QString &lista, int d, const TinfUnidTranspCollection &transp,
                       const TinfUnidCargaCollection &carga);
    void gerarUnidadeCarga(const QString &secao, const QString &lacres, const TinfUnidCargaCollectionItem &u);
    void gerarSeguro();
    void gerarRodo();
    void gerarCobranca();
    void gerarSubstituicao();
    void gerarGTVe();
    void gerarFechamento();

    // Called ahead of each list's loop, so a list with more items than its numbering can name
    // throws before the first of its sections is written. The width passed here must be the one
    // given to SecaoNumerada for the same list.
    template <class T>
    static void conferir(const QString &lista, const TListaCTe<T> &itens, int largura = kLargura)
    {
        ConferirItensIni(lista, itens.Count(), largura);
    }

    const TCTe &m;
    const TInfCTeNorm &n;
    const TModeloCTe modelo;
    EscritaIni s;
};

// Three layers by kind. Identification, takers, complement, issuer and the closing sections are
// written for every document; values, taxes, cargo, documents, insurance and billing for all but
// the GTV-e; the GTV-e sections for the GTV-e and the CT-e OS. The simplified kind also goes
// without the sections of sender, recipient, dispatcher and receiver, and without vPrest.
QString GeradorCTeIni::gerar()
{
    bool ok = false;
    s.secao(u"infCTe"_s);
    // The numeric version passes through TVersaoCTe, so the text written is the converter's name
    // for a version and not a number formatted here.
    s.texto(u"versao"_s, VersaoCTeToStr(DblToVersaoCTe(ok, m.infCTe.versao)));
    gerarIde();
    gerarTomadores();
    gerarCompl();
    gerarEmit();
    if (!simplificado()) {
        gerarRem();
        gerarParte(u"Dest"_s, m.dest.CNPJCPF, m.dest.IE, m.dest.xNome, m.dest.fone, m.dest.enderDest);
    }
    if (modelo != moGTVe) {
        if (!simplificado()) {
            gerarParte(u"Exped"_s, m.exped.CNPJCPF, m.exped.IE, m.exped.xNome, m.exped.fone, m.exped.enderExped);
            gerarParte(u"Receb"_s, m.receb.CNPJCPF, m.receb.IE, m.receb.xNome, m.receb.fone, m.receb.enderReceb);
            s.secao(u"vPrest"_s);
            s.decimal(u"vTPrest"_s, m.vPrest.vTPrest);
            s.decimal(u"vRec"_s, m.vPrest.vRec);
            conferir(u"Comp"_s, m.vPrest.Comp);
            for (int i = 0; i < m.vPrest.Comp.Count(); ++i) {
                // Lists count from 0 and sections from 1, here and in the other numbered lists:
                // the item at index 0 is section number 1.
                s.secao(SecaoNumerada(u"Comp"_s, i + 1));
                s.texto(u"xNome"_s, m.vPrest.Comp[i].xNome);
                s.decimal(u"vComp"_s, m.vPrest.Comp[i].vComp);
            }
        }
        gerarImp();
        gerarCarga();
        s.secao(u"infCTeNorm"_s);
        s.texto(u"refCTeCanc"_s, n.refCTeCanc);
        gerarDocAnt();
        if (modelo == moCTeOS)
            gerarServicoOS();
        // Taken from n.rodo but written apart from gerarRodo, so the collection orders appear even
        // when an empty RNTRC keeps the Rodo section out.
        conferir(u"occ"_s, n.rodo.occ);
        for (int i = 0; i < n.rodo.occ.Count(); ++i) {
            const TOccCollectionItem &o = n.rodo.occ[i];
            s.secao(SecaoNumerada(u"occ"_s, i + 1));
            s.texto(u"serie"_s, o.serie);
            s.inteiro(u"nOcc"_s, o.nOcc);
            // The model holds a date-time; only its day goes into the text for this key.
            s.data(u"dEmi"_s, o.dEmi.date());
            s.texto(u"CNPJ"_s, o.emiOcc.CNPJ);
            s.texto(u"cInt"_s, o.emiOcc.cInt);
            s.texto(u"IE"_s, o.emiOcc.IE);
            s.texto(u"UF"_s, o.emiOcc.UF);
            s.texto(u"fone"_s, o.emiOcc.fone);
        }
        gerarDocumentos();
        gerarSeguro();
        gerarRodo();
        conferir(u"veicNovos"_s, n.veicNovos);
        for (int i = 0; i < n.veicNovos.Count(); ++i) {
            const TVeicNovosCollectionItem &v = n.veicNovos[i];
            s.secao(SecaoNumerada(u"veicNovos"_s, i + 1));
            s.texto(u"chassi"_s, v.chassi);
            s.texto(u"cCor"_s, v.cCor);
            s.texto(u"xCor"_s, v.xCor);
            s.texto(u"cMod"_s, v.cMod);
            s.decimal(u"vUnit"_s, v.vUnit);
            s.decimal(u"vFrete"_s, v.vFrete);
        }
        gerarCobranca();
        const TInfCTeMultimodalCollection &multimodal = n.infServVinc.infCTeMultimodal;
        conferir(u"infCTeMultimodal"_s, multimodal);
        for (int i = 0; i < multimodal.Count(); ++i) {
            s.secao(SecaoNumerada(u"infCTeMultimodal"_s, i + 1));
            s.texto(u"chCTeMultimodal"_s, multimodal[i].chCTeMultimodal);
        }
        gerarSubstituicao();
    }
    // The GTV-e of a CT-e OS of value transport belong to the OS: written for it too.
    if (modelo == moGTVe || modelo == moCTeOS)
        gerarGTVe();
    gerarFechamento();
    return s.resultado();
}

void GeradorCTeIni::gerarIde()
{
    const TIde &i = m.ide;
    s.secao(u"ide"_s);
    s.inteiro(u"cCT"_s, i.cCT);
    s.inteiro(u"CFOP"_s, i.CFOP);
    s.texto(u"natOp"_s, i.natOp);
    s.texto(u"forPag"_s, FormaPagamentoCTeToStr(i.forPag));
    // Written as the model has it, not derived from the kind: a simplified CT-e keeps its own
    // number here and is told apart by tpCTe.
    s.inteiro(u"mod"_s, i.modelo);
    s.inteiro(u"serie"_s, i.serie);
    s.inteiro(u"nCT"_s, i.nCT);
    s.dataHora(u"dhEmi"_s, i.dhEmi);
    s.texto(u"tpImp"_s, dfe::TipoImpressaoToStr(i.tpImp));
    s.texto(u"tpemis"_s, dfe::TipoEmissaoToStr(i.tpEmis));
    s.texto(u"tpAmb"_s, dfe::TipoAmbienteToStr(i.tpAmb));
    s.texto(u"procEmi"_s, dfe::ProcessoEmissaoToStr(i.procEmi));
    s.texto(u"verProc"_s, i.verProc);
    s.dataHora(u"dhCont"_s, i.dhCont);
    s.texto(u"xJust"_s, i.xJust);
    s.texto(u"tpCTe"_s, TipoCTeToStr(i.tpCTe));
    s.texto(u"refCTe"_s, i.refCTe);
    s.inteiro(u"cMunEnv"_s, i.cMunEnv);
    s.texto(u"xMunEnv"_s, i.xMunEnv);
    s.texto(u"UFEnv"_s, i.UFEnv);
    s.texto(u"modal"_s, dfe::ModalToStr(i.modal));
    s.texto(u"tpServ"_s, TipoServicoToStr(i.tpServ));
    // A simplified document leaves out the municipalities of start and end but still writes both
    // states, which is why UFIni and UFFim stand outside the two tests.
    if (!simplificado()) {
        s.inteiro(u"cMunIni"_s, i.cMunIni);
        s.texto(u"xMunIni"_s, i.xMunIni);
    }
    s.texto(u"UFIni"_s, i.UFIni);
    if (!simplificado()) {
        s.inteiro(u"cMunFim"_s, i.cMunFim);
        s.texto(u"xMunFim"_s, i.xMunFim);
    }
    s.texto(u"UFFim"_s, i.UFFim);
    s.texto(u"retira"_s, RetiraToStr(i.retira));
    s.texto(u"xDetRetira"_s, i.xDetRetira);
    if (!simplificado()) {
        s.texto(u"indGlobalizado"_s, dfe::IndicadorToStr(i.indGlobalizado));
        s.texto(u"indIEToma"_s, dfe::IndIEDestToStr(i.indIEToma));
    }
    s.inteiro(u"cUF"_s, i.cUF);
    // The departure and arrival times belong to the GTV-e alone, yet they are keys of "ide" and so
    // must be written before any other section is opened.
    if (modelo == moGTVe) {
        s.dataHora(u"dhSaidaOrig"_s, i.dhSaidaOrig);
        s.dataHora(u"dhChegadaDest"_s, i.dhChegadaDest);
    }
    // Last in this method because it opens sections: an "ide" key written after it would fall into
    // the last infPercurso section.
    if (modelo == moCTeOS) {
        conferir(u"infPercurso"_s, i.infPercurso);
        for (int p = 0; p < i.infPercurso.Count(); ++p) {
            s.secao(SecaoNumerada(u"infPercurso"_s, p + 1));
            s.texto(u"UFPer"_s, i.infPercurso[p].UFPer);
        }
    }
}

// The taker has up to three places. Every kind but the simplified one writes toma3 (a code) and
// toma4 (a full party), without testing which of the two is in use; the CT-e OS and the simplified
// kind write "toma", so a CT-e OS has all three sections.
void GeradorCTeIni::gerarTomadores()
{
    if (modelo != moCTeSimp) {
        s.secao(u"toma3"_s);
        s.texto(u"toma"_s, TomadorToStr(m.ide.toma03.Toma));
        const TToma4 &t = m.ide.toma4;
        s.secao(u"toma4"_s);
        s.texto(u"CNPJCPF"_s, t.CNPJCPF);
        s.texto(u"IE"_s, t.IE);
        s.texto(u"xNome"_s, t.xNome);
        s.texto(u"xFant"_s, t.xFant);
        s.texto(u"fone"_s, t.fone);
        // Adds the address keys to the toma4 section still open, so email after it belongs to
        // toma4 too.
        gerarEndereco(t.enderToma);
        s.texto(u"email"_s, t.email);
    }
    if (modelo == moCTeOS || modelo == moCTeSimp) {
        // A separate field of the document, not the toma4 of its identification. The section
        // "toma" is also distinct from the key "toma" inside toma3.
        const TToma &t = m.toma;
        s.secao(u"toma"_s);
        s.texto(u"CNPJCPF"_s, t.CNPJCPF);
        s.texto(u"IE"_s, t.IE);
        s.texto(u"xNome"_s, t.xNome);
        s.texto(u"xFant"_s, t.xFant);
        s.texto(u"fone"_s, t.fone);
        gerarEndereco(t.enderToma);
    }
}

// Opens no section: the caller must have opened the party's own, and the address keys join it.
void GeradorCTeIni::gerarEndereco(const TEndereco &e)
{
    s.texto(u"xLgr"_s, e.xLgr);
    s.texto(u"nro"_s, e.nro);
    s.texto(u"xCpl"_s, e.xCpl);
    s.texto(u"xBairro"_s, e.xBairro);
    s.inteiro(u"cMun"_s, e.cMun);
    s.texto(u"xMun"_s, e.xMun);
    s.inteiro(u"CEP"_s, e.CEP);
    s.texto(u"UF"_s, e.UF);
    s.inteiro(u"cPais"_s, e.cPais);
    s.texto(u"xPais"_s, e.xPais);
}

void GeradorCTeIni::gerarCompl()
{
    const TCompl &c = m.Compl;
    const TEntrega &e = c.Entrega;
    s.secao(u"compl"_s);
    s.texto(u"xCaracAd"_s, c.xCaracAd);
    s.texto(u"xCaracSer"_s, c.xCaracSer);
    s.texto(u"xEmi"_s, c.xEmi);
    s.texto(u"TipoData"_s, TipoDataPeriodoToStr(e.TipoData));
    // TipoData chooses which of the delivery variants is written, and tpPer comes from that
    // variant's own field. With tdNoPeriodo the text gets TipoData, tpPer, dIni and dFim; values
    // lingering in the other variants are not written. With tdNaoInformado TipoData stands alone.
    switch (e.TipoData) {
    case tdSemData: s.texto(u"tpPer"_s, TipoDataPeriodoToStr(e.semData.tpPer)); break;
    case tdNaData:
    case tdAteData:
    case tdApartirData:
        s.texto(u"tpPer"_s, TipoDataPeriodoToStr(e.comData.tpPer));
        s.data(u"dProg"_s, e.comData.dProg.date());
        break;
    case tdNoPeriodo:
        s.texto(u"tpPer"_s, TipoDataPeriodoToStr(e.noPeriodo.tpPer));
        s.dataHora(u"dIni"_s, e.noPeriodo.dIni);
        s.dataHora(u"dFim"_s, e.noPeriodo.dFim);
        break;
    case tdNaoInformado: break;
    }
    s.texto(u"TipoHora"_s, TipoHorarioIntervaloToStr(e.TipoHora));
    // The same scheme for the hour, chosen independently of the date: a delivery may have a period
    // of days and one fixed hour, and then dIni, dFim and hProg are all written.
    switch (e.TipoHora) {
    case thSemHorario: s.texto(u"tpHor"_s, TipoHorarioIntervaloToStr(e.semHora.tpHor)); break;
    case thNoHorario:
    case thAteHorario:
    case thApartirHorario:
        s.texto(u"tpHor"_s, TipoHorarioIntervaloToStr(e.comHora.tpHor));
        s.hora(u"hProg"_s, e.comHora.hProg);
        break;
    case thNoIntervalo:
        s.texto(u"tpHor"_s, TipoHorarioIntervaloToStr(e.noInter.tpHor));
        s.hora(u"hIni"_s, e.noInter.hIni);
        s.hora(u"hFim"_s, e.noInter.hFim);
        break;
    case thNaoInformado: break;
    }
    s.texto(u"origCalc"_s, c.origCalc);
    s.texto(u"destCalc"_s, c.destCalc);
    s.texto(u"xObs"_s, c.xObs);
    // The two lists have the same type and differ in section name alone. The pairs hold pointers,
    // so the lists are not copied.
    for (const auto &[prefixo, lista] : {std::pair{u"ObsCont"_s, &c.ObsCont}, std::pair{u"ObsFisco"_s, &c.ObsFisco}}) {
        conferir(prefixo, *lista);
        for (int i = 0; i < lista->Count(); ++i) {
            s.secao(SecaoNumerada(prefixo, i + 1));
            s.texto(u"xCampo"_s, (*lista)[i].xCampo);
            s.texto(u"xTexto"_s, (*lista)[i].xTexto);
        }
    }
}

void GeradorCTeIni::gerarEmit()
{
    const TEmit &e = m.Emit;
    const TEnderEmit &end = e.enderEmit;
    s.secao(u"emit"_s);
    s.texto(u"CNPJ"_s, e.CNPJ);
    s.texto(u"IE"_s, e.IE);
    s.texto(u"xNome"_s, e.xNome);
    s.texto(u"xFant"_s, e.xFant);
    s.texto(u"CRT"_s, CRTCTeToStr(e.CRT));
    // Written out here because neither helper fits: gerarEndereco takes a TEndereco and adds the
    // country keys, and gerarEnderecoEmit opens a section of its own, while these keys belong to
    // "emit".
    s.texto(u"xLgr"_s, end.xLgr);
    s.texto(u"nro"_s, end.nro);
    s.texto(u"xCpl"_s, end.xCpl);
    s.texto(u"xBairro"_s, end.xBairro);
    s.inteiro(u"cMun"_s, end.cMun);
    s.texto(u"xMun"_s, end.xMun);
    s.inteiro(u"CEP"_s, end.CEP);
    s.texto(u"UF"_s, end.UF);
    s.texto(u"fone"_s, end.fone);
}

// The sender carries a trade name and an e-mail the other parties' sections do not.
void GeradorCTeIni::gerarRem()
{
    const TRem &r = m.rem;
    s.secao(u"rem"_s);
    s.texto(u"CNPJCPF"_s, r.CNPJCPF);
    s.texto(u"IE"_s, r.IE);
    s.texto(u"xNome"_s, r.xNome);
    s.texto(u"xFant"_s, r.xFant);
    s.texto(u"fone"_s, r.fone);
    s.texto(u"Email"_s, r.email);
    gerarEndereco(r.enderReme);
}

// Takes the values one by one because the address has a different field name in each party:
// enderDest, enderExped and enderReceb.
void GeradorCTeIni::gerarParte(const QString &secao, const QString &CNPJCPF, const QString &IE,
                               const QString &xNome, const QString &fone, const TEndereco &e)
{
    s.secao(secao);
    s.texto(u"CNPJCPF"_s, CNPJCPF);
    s.texto(u"IE"_s, IE);
    s.texto(u"xNome"_s, xNome);
    s.texto(u"fone"_s, fone);
    gerarEndereco(e);
}

// Unlike gerarEndereco it opens the section itself, since the origin and destination of a GTV-e
// are an address and nothing more.
void GeradorCTeIni::gerarEnderecoEmit(const QString &secao, const TEnderEmit &e)
{
    s.secao(secao);
    s.texto(u"xLgr"_s, e.xLgr);
    s.texto(u"nro"_s, e.nro);
    s.texto(u"xCpl"_s, e.xCpl);
    s.texto(u"xBairro"_s, e.xBairro);
    s.inteiro(u"cMun"_s, e.cMun);
    s.texto(u"xMun"_s, e.xMun);
    s.inteiro(u"CEP"_s, e.CEP);
    s.texto(u"UF"_s, e.UF);
    s.texto(u"fone"_s, e.fone);
}

// Only the group of the document's own tax situation: every other group's CST is a default that,
// written, would decide the situation on import.
void GeradorCTeIni::gerarImp()
{
    const TImp &imp = m.imp;
    const TICMS &icms = imp.ICMS;
    s.secao(u"Imp"_s);
    s.decimal(u"vTotTrib"_s, imp.vTotTrib);
    s.texto(u"infAdFisco"_s, imp.infAdFisco);
    // SituTrib picks the group, while the CST written comes from the field inside that group; the
    // two are separate fields, and both must be set for the text to state one situation.
    switch (icms.SituTrib) {
    case dfe::cst00:
        s.secao(u"ICMS00"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(icms.ICMS00.CST));
        s.decimal(u"vBC"_s, icms.ICMS00.vBC);
        s.decimal(u"pICMS"_s, icms.ICMS00.pICMS);
        s.decimal(u"vICMS"_s, icms.ICMS00.vICMS);
        break;
    case dfe::cst20: {
        const TCST20 &g = icms.ICMS20;
        s.secao(u"ICMS20"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(g.CST));
        s.decimal(u"pRedBC"_s, g.pRedBC);
        s.decimal(u"vBC"_s, g.vBC);
        s.decimal(u"pICMS"_s, g.pICMS);
        s.decimal(u"vICMS"_s, g.vICMS);
        s.decimal(u"vICMSDeson"_s, g.vICMSDeson);
        s.texto(u"cBenef"_s, g.cBenef);
        break;
    }
    case dfe::cst40:
    case dfe::cst41:
    // Three situations share the section ICMS45, so its name does not tell them apart; only the
    // CST key does.
    case dfe::cst51:
        s.secao(u"ICMS45"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(icms.ICMS45.CST));
        s.decimal(u"vICMSDeson"_s, icms.ICMS45.vICMSDeson);
        s.texto(u"cBenef"_s, icms.ICMS45.cBenef);
        break;
    case dfe::cst60: {
        const TCST60 &g = icms.ICMS60;
        s.secao(u"ICMS60"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(g.CST));
        s.decimal(u"vBCSTRet"_s, g.vBCSTRet);
        s.decimal(u"vICMSSTRet"_s, g.vICMSSTRet);
        s.decimal(u"pICMSSTRet"_s, g.pICMSSTRet);
        s.decimal(u"vCred"_s, g.vCred);
        s.decimal(u"vICMSDeson"_s, g.vICMSDeson);
        s.texto(u"cBenef"_s, g.cBenef);
        break;
    }
    case dfe::cst90: {
        const TCST90 &g = icms.ICMS90;
        s.secao(u"ICMS90"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(g.CST));
        s.decimal(u"pRedBC"_s, g.pRedBC);
        s.decimal(u"vBC"_s, g.vBC);
        s.decimal(u"pICMS"_s, g.pICMS);
        s.decimal(u"vICMS"_s, g.vICMS);
        s.decimal(u"vCred"_s, g.vCred);
        s.decimal(u"vICMSDeson"_s, g.vICMSDeson);
        s.texto(u"cBenef"_s, g.cBenef);
        break;
    }
    case dfe::cstICMSOutraUF: {
        const TICMSOutraUF &g = icms.ICMSOutraUF;
        s.secao(u"ICMSOutraUF"_s);
        s.texto(u"CST"_s, dfe::CSTIcmsToStr(g.CST));
        s.decimal(u"pRedBCOutraUF"_s, g.pRedBCOutraUF);
        s.decimal(u"vBCOutraUF"_s, g.vBCOutraUF);
        s.decimal(u"pICMSOutraUF"_s, g.pICMSOutraUF);
        s.decimal(u"vICMSOutraUF"_s, g.vICMSOutraUF);
        s.decimal(u"vICMSDeson"_s, g.vICMSDeson);
        s.texto(u"cBenef"_s, g.cBenef);
        break;
    }
    case dfe::cstICMSSN:
        // This group has no CST: its mark is indSN, written as the constant 1 and only when the
        // model has 1. With another value no ICMS section is written at all.
        if (icms.ICMSSN.indSN == 1) {
            s.secao(u"ICMSSN"_s);
            s.inteiro(u"indSN"_s, 1);
        }
        break;
    // A situation without a case writes no ICMS group; the Imp section above and ICMSUFFim below
    // are still written.
    default: break;
    }
    const TICMSUFFim &f = imp.ICMSUFFim;
    // Outside the switch, so the shares of the start and end states are written whatever the tax
    // situation.
    s.secao(u"ICMSUFFim"_s);
    s.decimal(u"vBCUFFim"_s, f.vBCUFFim);
    s.decimal(u"pFCPUFFim"_s, f.pFCPUFFim);
    s.decimal(u"pICMSUFFim"_s, f.pICMSUFFim);
    s.decimal(u"pICMSInter"_s, f.pICMSInter);
    s.decimal(u"pICMSInterPart"_s, f.pICMSInterPart);
    s.decimal(u"vFCPUFFim"_s, f.vFCPUFFim);
    s.decimal(u"vICMSUFFim"_s, f.vICMSUFFim);
    s.decimal(u"vICMSUFIni"_s, f.vICMSUFIni);
    if (modelo == moCTeOS) {
        const TinfTribFed &t = imp.infTribFed;
        s.secao(u"infTribFed"_s);
        s.decimal(u"vPIS"_s, t.vPIS);
        s.decimal(u"vCOFINS"_s, t.vCOFINS);
        s.decimal(u"vIR"_s, t.vIR);
        s.decimal(u"vINSS"_s, t.vINSS);
        s.decimal(u"vCSLL"_s, t.vCSLL);
    }
}

void GeradorCTeIni::gerarCarga()
{
    // Both branches name existing objects of one type, so the reference binds to the document's
    // own field and no temporary copy is made. gerarRodo, gerarCobranca and gerarSubstituicao
    // choose their source in the same way.
    const TInfCarga &c = simplificado() ? m.infCarga : n.infCarga;
    s.secao(u"infCarga"_s);
    s.decimal(u"vCarga"_s, c.vCarga);
    s.texto(u"proPred"_s, c.proPred);
    s.texto(u"xOutCat"_s, c.xOutCat);
    s.decimal(u"vCargaAverb"_s, c.vCargaAverb);
    conferir(u"infQ"_s, c.infQ);
    for (int i = 0; i < c.infQ.Count(); ++i) {
        s.secao(SecaoNumerada(u"infQ"_s, i + 1));
        s.texto(u"cUnid"_s, dfe::UnidadeMedidaToStr(c.infQ[i].cUnid));
        s.texto(u"tpMed"_s, c.infQ[i].tpMed);
        s.decimal(u"qCarga"_s, c.infQ[i].qCarga);
    }
}

// Three nested lists, of which the middle one has no section: an idDocAnt survives only as the
// second number of its papers and electronic documents. The second paper of the first idDocAnt of
// the third issuer is numbered 3, 1, 2. An idDocAnt with neither kind of item leaves nothing in
// the text.
void GeradorCTeIni::gerarDocAnt()
{
    const TEmiDocAntCollection &emitentes = n.docAnt.emiDocAnt;
    conferir(u"emiDocAnt"_s, emitentes);
    for (int e = 0; e < emitentes.Count(); ++e) {
        const TEmiDocAntCollectionItem &emi = emitentes[e];
        s.secao(SecaoNumerada(u"emiDocAnt"_s, e + 1));
        s.texto(u"CNPJCPF"_s, emi.CNPJCPF);
        s.texto(u"IE"_s, emi.IE);
        s.texto(u"UF"_s, emi.UF);
        s.texto(u"xNome"_s, emi.xNome);
        conferir(u"idDocAnt"_s, emi.idDocAnt);
        for (int d = 0; d < emi.idDocAnt.Count(); ++d) {
            const TIdDocAntCollectionItem &doc = emi.idDocAnt[d];
            conferir(kIdDocAntPap, doc.idDocAntPap);
            for (int p = 0; p < doc.idDocAntPap.Count(); ++p) {
                const TIdDocAntPapCollectionItem &pap = doc.idDocAntPap[p];
                s.secao(SecaoNumerada(kIdDocAntPap, {e + 1, d + 1, p + 1}));
                s.texto(u"tpDoc"_s, TipoDocumentoAnteriorToStr(pap.tpDoc));
                s.texto(u"serie"_s, pap.serie);
                s.texto(u"subser"_s, pap.subser);
                s.texto(u"nDoc"_s, pap.nDoc);
                s.data(u"dEmi"_s, pap.dEmi.date());
            }
            // Electronic documents count from 1 again within the same idDocAnt, so the first paper
            // and the first electronic one have the same three numbers; the different section name
            // is what keeps them apart.
            conferir(kIdDocAntEle, doc.idDocAntEle);
            for (int p = 0; p < doc.idDocAntEle.Count(); ++p) {
                s.secao(SecaoNumerada(kIdDocAntEle, {e + 1, d + 1, p + 1}));
                s.texto(u"chCTe"_s, doc.idDocAntEle[p].chCTe);
            }
        }
    }
}

void GeradorCTeIni::gerarServicoOS()
{
    s.secao(u"infServico"_s);
    s.texto(u"xDescServ"_s, n.infServico.xDescServ);
    s.decimal(u"qCarga"_s, n.infServico.qCarga);
    // The service and its referenced documents are written before the road part, whose early
    // return would otherwise skip them.
    conferir(u"infDocRef"_s, n.infDocRef);
    for (int i = 0; i < n.infDocRef.Count(); ++i) {
        const TinfDocRefCollectionItem &d = n.infDocRef[i];
        s.secao(SecaoNumerada(u"infDocRef"_s, i + 1));
        s.texto(u"chBPe"_s, d.chBPe);
        s.texto(u"nDoc"_s, d.nDoc);
        s.texto(u"serie"_s, d.serie);
        s.texto(u"subserie"_s, d.subserie);
        s.data(u"dEmi"_s, d.dEmi.date());
        s.decimal(u"vDoc"_s, d.vDoc);
    }
    const TRodoOS &r = n.rodoOS;
    if (r.TAF.isEmpty())
        return;
    s.secao(u"RodoOS"_s);
    s.texto(u"TAF"_s, r.TAF);
    s.texto(u"NroRegEstadual"_s, r.NroRegEstadual);
    // An empty plate leaves out the vehicle and its owner together, but not the infFretamento
    // section that follows.
    if (!r.veic.placa.isEmpty()) {
        // The model has a single vehicle with a single owner, so the number is part of the name
        // instead of coming from a loop; the same goes for prop001.
        s.secao(u"veic001"_s);
        s.texto(u"placa"_s, r.veic.placa);
        s.texto(u"RENAVAM"_s, r.veic.RENAVAM);
        s.texto(u"UF"_s, r.veic.UF);
        const TPropOS &p = r.veic.prop;
        s.secao(u"prop001"_s);
        s.texto(u"CNPJCPF"_s, p.CNPJCPF);
        s.texto(u"TAF"_s, p.TAF);
        s.texto(u"NroRegEstadual"_s, p.NroRegEstadual);
        s.texto(u"xNome"_s, p.xNome);
        s.texto(u"IE"_s, p.IE);
        s.texto(u"UF"_s, p.UF);
        s.texto(u"tpProp"_s, dfe::TipoProprietarioToStr(p.tpProp));
    }
    s.secao(u"infFretamento"_s);
    s.texto(u"tpFretamento"_s, TpFretamentoToStr(r.infFretamento.tpFretamento));
    s.dataHora(u"dhViagem"_s, r.infFretamento.dhViagem);
}

// The three document lists follow one pattern: check the list, write the item's own keys, then
// hand its units to gerarUnidades with the list's short name and the item's number. The short name
// matters because the second infNF and the second infNFe are both number 2, and their units would
// otherwise share section names.
void GeradorCTeIni::gerarDocumentos()
{
    const TInfDoc &docs = n.infDoc;
    conferir(u"infNF"_s, docs.infNF);
    for (int i = 0; i < docs.infNF.Count(); ++i) {
        const TInfNFCollectionItem &nf = docs.infNF[i];
        s.secao(SecaoNumerada(u"infNF"_s, i + 1));
        s.texto(u"nRoma"_s, nf.nRoma);
        s.texto(u"nPed"_s, nf.nPed);
        s.texto(u"mod"_s, ModeloNFToStr(nf.modelo));
        s.texto(u"serie"_s, nf.serie);
        s.texto(u"nDoc"_s, nf.nDoc);
        s.data(u"dEmi"_s, nf.dEmi.date());
        s.decimal(u"vBC"_s, nf.vBC);
        s.decimal(u"vICMS"_s, nf.vICMS);
        s.decimal(u"vBCST"_s, nf.vBCST);
        s.decimal(u"vST"_s, nf.vST);
        s.decimal(u"vProd"_s, nf.vProd);
        s.decimal(u"vNF"_s, nf.vNF);
        s.inteiro(u"nCFOP"_s, nf.nCFOP);
        s.decimal(u"nPeso"_s, nf.nPeso);
        s.texto(u"PIN"_s, nf.PIN);
        s.data(u"dPrev"_s, nf.dPrev.date());
        // After the item's keys, because it opens sections of its own: a key written later would
        // no longer belong to this infNF.
        gerarUnidades(u"NF"_s, i + 1, nf.infUnidTransp, nf.infUnidCarga);
    }
    conferir(u"infNFe"_s, docs.infNFe);
    for (int i = 0; i < docs.infNFe.Count(); ++i) {
        const TInfNFeCollectionItem &nfe = docs.infNFe[i];
        s.secao(SecaoNumerada(u"infNFe"_s, i + 1));
        s.texto(u"chave"_s, nfe.chave);
        s.texto(u"PIN"_s, nfe.PIN);
        s.data(u"dPrev"_s, nfe.dPrev.date());
        gerarUnidades(u"NFe"_s, i + 1, nfe.infUnidTransp, nfe.infUnidCarga);
    }
    conferir(u"infOutros"_s, docs.infOutros);
    for (int i = 0; i < docs.infOutros.Count(); ++i) {
        const TInfOutrosCollectionItem &o = docs.infOutros[i];
        s.secao(SecaoNumerada(u"infOutros"_s, i + 1));
        s.texto(u"tpDoc"_s, TipoDocumentoToStr(o.tpDoc));
        s.texto(u"descOutros"_s, o.descOutros);
        s.texto(u"nDoc"_s, o.nDoc);
        s.data(u"dEmi"_s, o.dEmi.date());
        s.decimal(u"vDocFisc"_s, o.vDocFisc);
        s.data(u"dPrev"_s, o.dPrev.date());
        gerarUnidades(u"Outros"_s, i + 1, o.infUnidTransp, o.infUnidCarga);
    }
}

// The caller passes both section names ready-made because a cargo unit can hang from a document or
// from a transport unit, and its numbering is longer in the second case.
void GeradorCTeIni::gerarUnidadeCarga(const QString &secao, const QString &lacres,
                                      const TinfUnidCargaCollectionItem &u)
{
    s.secao(secao);
    s.texto(u"tpUnidCarga"_s, dfe::UnidCargaToStr(u.tpUnidCarga));
    s.texto(u"idUnidCarga"_s, u.idUnidCarga);
    s.real(u"qtdRat"_s, u.qtdRat);
    conferir(lacres, u.lacUnidCarga);
    for (int l = 0; l < u.lacUnidCarga.Count(); ++l) {
        // The name in lacres already holds the numbers of the unit, and the seal's number is added
        // behind them.
        s.secao(SecaoNumerada(lacres, l + 1));
        s.texto(u"nLacre"_s, u.lacUnidCarga[l].nLacre);
    }
}

// Cargo units occur at two levels under one section name, told apart by how many numbers follow
// it. For document 1, the second unit directly under it gets the numbers 1, 2, and the second unit
// inside its first transport unit gets 1, 1, 2. Seals follow the same rule with one number more.
// Dropping a level from these lists would make the two kinds collide.
void GeradorCTeIni::gerarUnidades(const QString &lista, int d, const TinfUnidTranspCollection &transp,
                                  const TinfUnidCargaCollection &carga)
{
    const TNomesUnidades nomes = TNomesUnidades::DaLista(lista);
    conferir(nomes.infUnidCarga, carga);
    for (int c = 0; c < carga.Count(); ++c)
        gerarUnidadeCarga(SecaoNumerada(nomes.infUnidCarga, {d, c + 1}), SecaoNumerada(nomes.lacUnidCarga, {d, c + 1}),
                          carga[c]);
    conferir(nomes.infUnidTransp, transp);
    for (int t = 0; t < transp.Count(); ++t) {
        const TinfUnidTranspCollectionItem &u = transp[t];
        s.secao(SecaoNumerada(nomes.infUnidTransp, {d, t + 1}));
        s.texto(u"tpUnidTransp"_s, dfe::UnidTranspToStr(u.tpUnidTransp));
        s.texto(u"idUnidTransp"_s, u.idUnidTransp);
        s.real(u"qtdRat"_s, u.qtdRat);
        // Built once and used for both the check and the names, so that the seals of one transport
        // unit are counted on their own and start again at 1 for the next.
        const QString lacres = SecaoNumerada(nomes.lacUnidTransp, {d, t + 1});
        conferir(lacres, u.lacUnidTransp);
        for (int l = 0; l < u.lacUnidTransp.Count(); ++l) {
            s.secao(SecaoNumerada(lacres, l + 1));
            s.texto(u"nLacre"_s, u.lacUnidTransp[l].nLacre);
        }
        // Checked for each transport unit, because the numbering of the cargo units restarts
        // inside every one of them.
        conferir(nomes.infUnidCarga, u.infUnidCarga);
        for (int c = 0; c < u.infUnidCarga.Count(); ++c)
            gerarUnidadeCarga(SecaoNumerada(nomes.infUnidCarga, {d, t + 1, c + 1}),
                              SecaoNumerada(nomes.lacUnidCarga, {d, t + 1, c + 1}), u.infUnidCarga[c]);
    }
}

// Once, as "infSeg", for every kind: the import reads "Seg" only from texts that have no "infSeg".
void GeradorCTeIni::gerarSeguro()
{
    conferir(u"infSeg"_s, n.seg);
    for (int i = 0; i < n.seg.Count(); ++i) {
        const TSegCollectionItem &g = n.seg[i];
        s.secao(SecaoNumerada(u"infSeg"_s, i + 1));
        s.texto(u"respSeg"_s, ResponsavelSeguroToStr(g.respSeg));
        s.texto(u"xSeg"_s, g.xSeg);
        s.texto(u"nApol"_s, g.nApol);
        s.texto(u"nAver"_s, g.nAver);
        s.decimal(u"vCarga"_s, g.vCarga);
    }
}

void GeradorCTeIni::gerarRodo()
{
    const TRodo &r = simplificado() ? m.infModal.rodo : n.rodo;
    // An empty RNTRC means there is no road data to write. The collection orders do not depend on
    // this, as gerar writes them itself.
    if (r.RNTRC.isEmpty())
        return;
    s.secao(u"Rodo"_s);
    s.texto(u"RNTRC"_s, r.RNTRC);
    s.data(u"dPrev"_s, r.dPrev.date());
    s.texto(u"lota"_s, LotacaoToStr(r.lota));
}

void GeradorCTeIni::gerarCobranca()
{
    // Unlike Rodo, this section has no test for empty data: the invoice keys are handed to the
    // writer for every kind that gets here, and the instalments follow as numbered sections.
    const TCobr &c = simplificado() ? m.cobr : n.cobr;
    s.secao(u"cobr"_s);
    s.texto(u"nFat"_s, c.fat.nFat);
    s.decimal(u"vOrig"_s, c.fat.vOrig);
    s.decimal(u"vDesc"_s, c.fat.vDesc);
    s.decimal(u"vLiq"_s, c.fat.vLiq);
    conferir(u"dup"_s, c.dup);
    for (int i = 0; i < c.dup.Count(); ++i) {
        s.secao(SecaoNumerada(u"dup"_s, i + 1));
        s.texto(u"nDup"_s, c.dup[i].nDup);
        s.data(u"dVenc"_s, c.dup[i].dVenc.date());
        s.decimal(u"vDup"_s, c.dup[i].vDup);
    }
}

void GeradorCTeIni::gerarSubstituicao()
{
    const TInfCteSub &sub = simplificado() ? m.infCteSub : n.infCteSub;
    // The key of the replaced document decides: without it the document replaces nothing, and
    // neither this section nor tomaICMS is written.
    if (sub.chCte.isEmpty())
        return;
    s.secao(u"infCTeSub"_s);
    s.texto(u"chCTe"_s, sub.chCte);
    s.texto(u"indAlteraToma"_s, dfe::IndicadorToStr(sub.indAlteraToma));
    bool ok = false;
    // The tomaICMS group is written for layout ve300 alone; for any other version the substitution
    // ends with indAlteraToma.
    if (DblToVersaoCTe(ok, m.infCTe.versao) != ve300)
        return;
    const TTomaICMS &t = sub.tomaICMS;
    s.secao(u"tomaICMS"_s);
    s.texto(u"refNFe"_s, t.refNFe);
    s.texto(u"CNPJ"_s, t.refNF.CNPJCPF);
    s.texto(u"mod"_s, t.refNF.modelo);
    s.inteiro(u"serie"_s, t.refNF.serie);
    s.inteiro(u"subserie"_s, t.refNF.subserie);
    s.inteiro(u"nro"_s, t.refNF.nro);
    s.decimal(u"valor"_s, t.refNF.valor);
    s.dataHora(u"dEmi"_s, t.refNF.dEmi);
    s.texto(u"refCte"_s, t.refCte);
}

// Serves two kinds. A CT-e OS writes just the list of GTV-e it refers to, with their components; a
// GTV-e goes on to its own origin, destination, contents and vehicles.
void GeradorCTeIni::gerarGTVe()
{
    conferir(u"infGTVe"_s, n.infGTVe);
    for (int i = 0; i < n.infGTVe.Count(); ++i) {
        const TinfGTVeCollectionItem &g = n.infGTVe[i];
        s.secao(SecaoNumerada(u"infGTVe"_s, i + 1));
        s.texto(u"chCTe"_s, g.chCTe);
        conferir(u"infGTVeComp"_s, g.Comp);
        for (int c = 0; c < g.Comp.Count(); ++c) {
            // Numbered by parent and component, so the first component of the second GTV-e is 2, 1
            // and does not clash with 1, 1 of the first.
            s.secao(SecaoNumerada(u"infGTVeComp"_s, {i + 1, c + 1}));
            s.texto(u"tpComp"_s, TpCompToStr(g.Comp[c].tpComp));
            s.decimal(u"vComp"_s, g.Comp[c].vComp);
            s.texto(u"xComp"_s, g.Comp[c].xComp);
        }
    }
    // The sections below describe the transport a GTV-e itself documents, so a CT-e OS stops here.
    if (modelo != moGTVe)
        return;
    gerarEnderecoEmit(u"origem"_s, m.origem);
    gerarEnderecoEmit(u"destino"_s, m.destino);
    s.secao(u"detGTV"_s);
    s.real(u"qCarga"_s, m.detGTV.qCarga);
    const TinfEspecieCollection &especies = m.detGTV.infEspecie;
    conferir(u"infEspecie"_s, especies);
    for (int i = 0; i < especies.Count(); ++i) {
        s.secao(SecaoNumerada(u"infEspecie"_s, i + 1));
        s.texto(u"tpEspecie"_s, EspecieToStr(especies[i].tpEspecie));
        s.decimal(u"vEspecie"_s, especies[i].vEspecie);
        s.texto(u"tpNumerario"_s, TpNumerarioToStr(especies[i].tpNumerario));
        s.texto(u"xMoedaEstr"_s, especies[i].xMoedaEstr);
    }
    const TinfVeiculoCollection &veiculos = m.detGTV.infVeiculo;
    conferir(u"infVeiculo"_s, veiculos);
    for (int i = 0; i < veiculos.Count(); ++i) {
        s.secao(SecaoNumerada(u"infVeiculo"_s, i + 1));
        s.texto(u"placa"_s, veiculos[i].placa);
        s.texto(u"UF"_s, veiculos[i].UF);
        s.texto(u"RNTRC"_s, veiculos[i].RNTRC);
    }
}

void GeradorCTeIni::gerarFechamento()
{
    // These two lists use the narrower numbering, and the width is given in both the check and the
    // section name. With the default width in the check alone, a list too long for its section
    // names would pass it.
    conferir(u"InfCteComp"_s, m.infCteComp10, kLarguraDuas);
    for (int i = 0; i < m.infCteComp10.Count(); ++i) {
        s.secao(SecaoNumerada(u"InfCteComp"_s, i + 1, kLarguraDuas));
        s.texto(u"chCTe"_s, m.infCteComp10[i].chCTe);
    }
    conferir(u"autXML"_s, m.autXML, kLarguraDuas);
    for (int i = 0; i < m.autXML.Count(); ++i) {
        s.secao(SecaoNumerada(u"autXML"_s, i + 1, kLarguraDuas));
        s.texto(u"CNPJCPF"_s, m.autXML[i].CNPJCPF);
    }
    s.secao(u"infRespTec"_s);
    s.texto(u"CNPJ"_s, m.infRespTec.CNPJ);
    s.texto(u"xContato"_s, m.infRespTec.xContato);
    s.texto(u"email"_s, m.infRespTec.email);
    s.texto(u"fone"_s, m.infRespTec.fone);
    const TProcCTe &p = m.procCTe;
    // A cStat of 0 means that no protocol has been recorded, and the section is left out. Because
    // of this return, a section that does not depend on the protocol has to be written above it.
    if (p.cStat == 0)
        return;
    s.secao(u"procCTe"_s);
    s.texto(u"tpAmb"_s, dfe::TipoAmbienteToStr(p.tpAmb));
    s.texto(u"verAplic"_s, p.verAplic);
    s.texto(u"chCTe"_s, p.chCTe);
    s.dataHora(u"dhRecbto"_s, p.dhRecbto);
    s.texto(u"nProt"_s, p.nProt);
    s.texto(u"digVal"_s, p.digVal);
    s.inteiro(u"cStat"_s, p.cStat);
    s.texto(u"xMotivo"_s, p.xMotivo);
}

} // namespace

// The key is tested before the writer is created, so a refused document produces no text. The test
// runs on what ChaveAcessoSemFormatacao makes of the Id, not on the Id as stored, and the model
// itself is not changed.
QString GerarCTeIni(const TCTe &CTe)
{
    if (!dfe::ChaveAcessoValidaNFe(dfe::ChaveAcessoSemFormatacao(CTe.infCTe.Id)))
        throw EDAZuCTeException(u"CTe Inconsistente para gerar INI. Chave Inválida."_s);
    return GeradorCTeIni(CTe).gerar();
}

} // namespace cte
