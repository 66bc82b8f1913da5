// The CT-e model's values, normal content, modes and special kinds: what a new document and its new
// list items hold, which groups are apart from which, and a document filled in every list two deep
// that is copied, replaced item by item and freed (under the sanitizers: nothing leaks or is freed twice).
#include "documents/cte/model/CTe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// Each ICMS group has a CST of its own besides the common SituTrib, so the seven are compared one
// by one. After that a sample of amounts, at least one from every group, must be zero.
bool icmsInicial(const TICMS &i)
{
    const dfe::TpcnCSTIcms csts[] = {i.ICMS00.CST, i.ICMS20.CST, i.ICMS45.CST, i.ICMS60.CST,
                                     i.ICMS90.CST, i.ICMSOutraUF.CST, i.ICMSSN.CST};
    for (auto cst : csts)
        if (cst != dfe::cst00)
            return false;
    return i.SituTrib == dfe::cst00 && i.ICMS00.vICMS == 0 && i.ICMS20.pRedBC == 0
        && i.ICMS20.vICMSDeson == 0 && i.ICMS45.vICMSDeson == 0 && i.ICMS60.vICMSSTRet == 0
        && i.ICMS90.vCred == 0 && i.ICMSOutraUF.vICMSOutraUF == 0 && i.ICMSSN.indSN == 0;
}

// Serves every document item that has transport units, cargo units and an expected date: the
// infNF, infNFe and infOutros rows all use it. An invalid date is how the model says that no date
// was set.
template <typename Item>
bool semUnidades(const Item &doc)
{
    return doc.infUnidTransp.Count() == 0 && doc.infUnidCarga.Count() == 0 && !doc.dPrev.isValid();
}

// Takes one TRodo rather than the document, so the same check covers infCTeNorm.rodo and
// infModal.rodo. It is used both for the defaults and to prove that filling one instance did not
// touch the other.
bool rodoInicial(const TRodo &r)
{
    return r.lota == ltNao && r.occ.Count() == 0 && r.valePed.Count() == 0 && r.veic.Count() == 0
        && r.lacRodo.Count() == 0 && r.moto.Count() == 0 && !r.dPrev.isValid() && r.RNTRC.isEmpty();
}

// The enums have no unset state, so the expected start is a named value. Changing direc to drSul
// is enough to make this false, which is what the independence row for the waterway group relies
// on.
bool aquavInicial(const TAquav &a)
{
    return a.direc == drNorte && a.tpNav == dfe::tnInterior && a.balsa.Count() == 0 && a.detCont.Count() == 0
        && a.vPrest == 0;
}

// The peri list counted here belongs to TAereo itself; infCTeNorm.peri is a different list and
// needs its own check.
bool aereoInicial(const TAereo &a)
{
    return a.nMinu == 0 && !a.dPrevAereo.isValid() && a.natCarga.cinfManu.Count() == 0 && a.peri.Count() == 0;
}

// Looks at both taker branches, tomaICMS and tomaNaoICMS, since a new substitution group must have
// neither filled.
bool subInicial(const TInfCteSub &s)
{
    return s.indAlteraToma == dfe::tiNao && s.chCte.isEmpty() && s.tomaICMS.refNF.serie == 0
        && !s.tomaICMS.refNF.dEmi.isValid() && s.tomaNaoICMS.refCteAnu.isEmpty();
}

bool cobrInicial(const TCobr &c) { return c.fat.nFat.isEmpty() && c.fat.vLiq == 0 && c.dup.Count() == 0; }

// One row of the defaults table: nome labels a failure and vale returns true when the default
// holds. The document is passed non-const because many rows must add an item before they can look
// at it.
struct Padrao {
    const char *nome;
    std::function<bool(TCTe &)> vale;
};

// Each row starts from a new document; rows that need a list item make it with New.
const Padrao kPadroes[] = {
    {"imp: every ICMS group present, SituTrib and CST cst00, zero amounts", [](TCTe &c) {
         return icmsInicial(c.imp.ICMS) && c.imp.vTotTrib == 0 && c.imp.ICMSUFFim.vICMSUFFim == 0
             && c.imp.infTribFed.vCSLL == 0 && c.imp.infAdFisco.isEmpty();
     }},
    {"vPrest: zero, no components", [](TCTe &c) {
         return c.vPrest.vTPrest == 0 && c.vPrest.vRec == 0 && c.vPrest.Comp.Count() == 0;
     }},
    {"infNF item: empty unit lists", [](TCTe &c) {
         auto *nf = c.infCTeNorm.infDoc.infNF.New();
         return semUnidades(*nf) && nf->modelo == moNF011AAvulsa && !nf->dEmi.isValid() && nf->nPeso == 0;
     }},
    {"infNFe item: empty unit lists", [](TCTe &c) { return semUnidades(*c.infCTeNorm.infDoc.infNFe.New()); }},
    {"infOutros item: empty unit lists", [](TCTe &c) {
         auto *o = c.infCTeNorm.infDoc.infOutros.New();
         return semUnidades(*o) && o->tpDoc == tdDeclaracao;
     }},
    {"transport unit: empty seals and cargo units", [](TCTe &c) {
         // A unit can be reached only through its document item, so the row makes the NF-e first
         // and then the transport unit inside it.
         auto *u = c.infCTeNorm.infDoc.infNFe.New()->infUnidTransp.New();
         return u->tpUnidTransp == dfe::utRodoTracao && u->lacUnidTransp.Count() == 0
             && u->infUnidCarga.Count() == 0 && u->qtdRat == 0;
     }},
    {"cargo unit: empty seals", [](TCTe &c) {
         auto *u = c.infCTeNorm.infDoc.infNF.New()->infUnidCarga.New();
         return u->tpUnidCarga == dfe::ucContainer && u->lacUnidCarga.Count() == 0;
     }},
    {"infCarga: both instances empty", [](TCTe &c) {
         // The order of the conditions matters: New adds an item to infCarga.infQ, so both counts
         // have to be read before it. With New first, the second count would be 1 and the row
         // would fail.
         return c.infCTeNorm.infCarga.infQ.Count() == 0 && c.infCarga.infQ.Count() == 0
             && c.infCarga.infQ.New()->cUnid == dfe::uM3;
     }},
    {"emiDocAnt item: empty idDocAnt, whose items have empty paper and electronic lists", [](TCTe &c) {
         auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
         // The emptiness check must come before the New below, which leaves one item in idDocAnt.
         if (emi->idDocAnt.Count() != 0)
             return false;
         auto *id = emi->idDocAnt.New();
         return id->idDocAntPap.Count() == 0 && id->idDocAntEle.Count() == 0
             && id->idDocAntPap.New()->tpDoc == daCTRC;
     }},
    {"seg item: sender responsible", [](TCTe &c) { return c.infCTeNorm.seg.New()->respSeg == rsRemetente; }},
    {"peri item: unit kg", [](TCTe &c) { return c.infCTeNorm.peri.New()->uniAP == umKG; }},
    {"infCteSub: indAlteraToma tiNao in both instances", [](TCTe &c) {
         return subInicial(c.infCTeNorm.infCteSub) && subInicial(c.infCteSub);
     }},
    {"cobr: both instances empty", [](TCTe &c) {
         // Both groups are checked while untouched; the New at the end then adds an instalment to
         // c.cobr to see that its due date starts invalid.
         return cobrInicial(c.infCTeNorm.cobr) && cobrInicial(c.cobr) && !c.cobr.dup.New()->dVenc.isValid();
     }},
    {"complement and annulment: no keys", [](TCTe &c) {
         return c.infCteComp.chave.isEmpty() && c.infCteComp10.Count() == 0 && !c.infCteAnu.dEmi.isValid();
     }},
    {"TRodo: lota ltNao and empty lists, in both instances", [](TCTe &c) {
         return rodoInicial(c.infCTeNorm.rodo) && rodoInicial(c.infModal.rodo);
     }},
    {"occ item: holds its emiOcc", [](TCTe &c) {
         // emiOcc is read straight from the new item, with nothing allocated or assigned in
         // between.
         auto *occ = c.infCTeNorm.rodo.occ.New();
         return occ->emiOcc.CNPJ.isEmpty() && occ->nOcc == 0 && !occ->dEmi.isValid();
     }},
    {"veic item: own vehicle, owner tpTACAgregado", [](TCTe &c) {
         // Two different owner types are in play: the vehicle's tpProp says whose it is, while
         // Prop.tpProp gives the kind of owner. Both have defaults and must not be confused.
         auto *v = c.infCTeNorm.rodo.veic.New();
         return v->tpProp == tpProprio && v->Prop.tpProp == dfe::tpTACAgregado && v->tpVeic == tvTracao
             && v->tpRod == dfe::trNaoAplicavel && v->tpCar == dfe::tcNaoAplicavel;
     }},
    {"rodoOS: tfNenhum, whose code is empty, and owner tpTACAgregado", [](TCTe &c) {
         const auto &os = c.infCTeNorm.rodoOS;
         // tfNenhum stands for no charter chosen, and its conversion to text must give an empty
         // string.
         return os.infFretamento.tpFretamento == tfNenhum && TpFretamentoToStr(tfNenhum).isEmpty()
             && !os.infFretamento.dhViagem.isValid() && os.veic.prop.tpProp == dfe::tpTACAgregado;
     }},
    {"TAereo: empty, in both instances", [](TCTe &c) {
         return aereoInicial(c.infCTeNorm.aereo) && aereoInicial(c.infModal.aereo)
             && c.infModal.aereo.natCarga.cinfManu.New()->nInfManu == imCEEAV;
     }},
    {"TAquav: drNorte and tnInterior, in both instances", [](TCTe &c) {
         return aquavInicial(c.infCTeNorm.aquav) && aquavInicial(c.infModal.aquav);
     }},
    {"detCont item: empty seals, infDoc with empty infNF and infNFe", [](TCTe &c) {
         auto *cont = c.infCTeNorm.aquav.detCont.New();
         return cont->Lacre.Count() == 0 && cont->infDoc.infNF.Count() == 0 && cont->infDoc.infNFe.Count() == 0;
     }},
    {"TFerrov: ttProprio, trafMut tmOrigem for both railways", [](TCTe &c) {
         const auto &f = c.infCTeNorm.ferrov;
         return f.tpTraf == ttProprio && f.trafMut.respFat == tmOrigem && f.trafMut.ferrEmi == tmOrigem
             && f.ferroEnv.Count() == 0 && f.detVag.Count() == 0;
     }},
    {"duto and multimodal: not set", [](TCTe &c) {
         return !c.infCTeNorm.duto.dIni.isValid() && !c.infCTeNorm.duto.dFim.isValid()
             && c.infCTeNorm.multimodal.indNegociavel == inNaoNegociavel;
     }},
    {"detGTV: empty lists, qCarga 0", [](TCTe &c) {
         return c.detGTV.infEspecie.Count() == 0 && c.detGTV.infVeiculo.Count() == 0 && c.detGTV.qCarga == 0;
     }},
    {"infEspecie item: teNumerario, tnNacional", [](TCTe &c) {
         auto *e = c.detGTV.infEspecie.New();
         return e->tpEspecie == teNumerario && e->tpNumerario == tnNacional && e->vEspecie == 0;
     }},
    {"infGTVe item: empty Comp, whose items are tcCustodia", [](TCTe &c) {
         auto *g = c.infCTeNorm.infGTVe.New();
         // The count is taken before New, as the same list receives the item whose tpComp is
         // examined.
         return g->Comp.Count() == 0 && g->Comp.New()->tpComp == tcCustodia;
     }},
    {"OS service and referenced documents: empty", [](TCTe &c) {
         return c.infCTeNorm.infServico.qCarga == 0 && c.infCTeNorm.infDocRef.Count() == 0
             && c.infCTeNorm.refCTeCanc.isEmpty() && !c.infCTeNorm.infDocRef.New()->dEmi.isValid();
     }},
    {"det item: empty Comp, infNFe and infdocAnt", [](TCTe &c) {
         auto *d = c.det.New();
         // A count of 1 right after New shows that the item was appended to c.det, so the returned
         // pointer is to an item the list already holds and must not be deleted here.
         return c.det.Count() == 1 && d->Comp.Count() == 0 && d->infNFe.Count() == 0 && d->infdocAnt.Count() == 0;
     }},
    {"infdocAnt item: tpTotal, empty infNFeTranspParcial", [](TCTe &c) {
         auto *a = c.det.New()->infdocAnt.New();
         return a->tpPrest == tpTotal && a->infNFeTranspParcial.Count() == 0;
     }},
    {"total: zero", [](TCTe &c) { return c.total.vTPrest == 0 && c.total.vTRec == 0; }},
};

// Every row gets a new TCTe inside the loop. Rows add items, and a shared document would carry
// them over: several rows call det.New, while the det row expects exactly one item. EXPECT_TRUE
// lets the remaining rows run after a failure.
TEST(CTeModeloConteudo, NewDocumentAndItems_HoldTheDefaults)
{
    for (const auto &p : kPadroes) {
        SCOPED_TRACE(p.nome);
        TCTe c;
        EXPECT_TRUE(p.vale(c));
    }
}

// Filling one instance leaves its namesake alone: the simplified CT-e's groups are its own.
struct Independencia {
    // nome gives the direction, the filled group first and the one that must stay empty second.
    // preenche changes the first; outroVazio gets the document as const, so the check itself
    // cannot add items.
    const char *nome;
    std::function<void(TCTe &)> preenche;
    std::function<bool(const TCTe &)> outroVazio;
};

// The rodo and cobr pairs are tried in both directions, the others in one. The aereo row also
// checks infCTeNorm.peri, as a third place where the dangerous goods item could have landed.
const Independencia kIndependentes[] = {
    {"infModal.rodo -> infCTeNorm.rodo", [](TCTe &c) { c.infModal.rodo.veic.New()->placa = u"ABC1D23"_s; },
     [](const TCTe &c) { return rodoInicial(c.infCTeNorm.rodo); }},
    {"infCTeNorm.rodo -> infModal.rodo", [](TCTe &c) {
         c.infCTeNorm.rodo.lota = ltSim;
         c.infCTeNorm.rodo.lacRodo.New()->nLacre = u"L1"_s;
     },
     [](const TCTe &c) { return rodoInicial(c.infModal.rodo); }},
    {"infModal.aereo -> infCTeNorm.aereo", [](TCTe &c) { c.infModal.aereo.peri.New()->nONU = u"1203"_s; },
     [](const TCTe &c) { return aereoInicial(c.infCTeNorm.aereo) && c.infCTeNorm.peri.Count() == 0; }},
    {"infCTeNorm.aquav -> infModal.aquav", [](TCTe &c) { c.infCTeNorm.aquav.direc = drSul; },
     [](const TCTe &c) { return aquavInicial(c.infModal.aquav); }},
    {"cobr -> infCTeNorm.cobr", [](TCTe &c) {
         c.cobr.fat.nFat = u"F1"_s;
         c.cobr.dup.New()->vDup = 10;
     },
     [](const TCTe &c) { return cobrInicial(c.infCTeNorm.cobr); }},
    {"infCTeNorm.cobr -> cobr", [](TCTe &c) { c.infCTeNorm.cobr.dup.New()->nDup = u"001"_s; },
     [](const TCTe &c) { return cobrInicial(c.cobr); }},
    {"infCteSub -> infCTeNorm.infCteSub", [](TCTe &c) { c.infCteSub.indAlteraToma = dfe::tiSim; },
     [](const TCTe &c) { return subInicial(c.infCTeNorm.infCteSub); }},
    {"infCarga -> infCTeNorm.infCarga", [](TCTe &c) { c.infCarga.infQ.New()->qCarga = 5; },
     [](const TCTe &c) { return c.infCTeNorm.infCarga.infQ.Count() == 0; }},
    {"vPrest.Comp -> det Comp", [](TCTe &c) {
         // The leg has to exist beforehand, because the check reads det.Items(0) and its Comp
         // list.
         c.det.New();
         c.vPrest.Comp.New()->xNome = u"Frete"_s;
     },
     [](const TCTe &c) { return c.det.Items(0)->Comp.Count() == 0; }},
};

TEST(CTeModeloConteudo, NamesakeGroups_AreIndependent)
{
    for (const auto &caso : kIndependentes) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        caso.preenche(c);
        EXPECT_TRUE(caso.outroVazio(c));
    }
    // Comparing addresses shows that the groups are separate objects even while they hold equal
    // values, which a comparison of contents could not tell.
    const TCTe c;
    EXPECT_NE(&c.infModal.rodo, &c.infCTeNorm.rodo);
    EXPECT_NE(&c.cobr, &c.infCTeNorm.cobr);
}

// Two items in every list, and in every list those items hold.
template <typename T, typename F>
void dois(TListaCTe<T> &lista, F preenche)
{
    // New appends an item owned by the list, and the callback fills it by reference with its
    // index, 0 or 1. The function adds two items to whatever is there, so a list ends with exactly
    // two only if it was empty. Nested calls multiply: 2 documents with 2 transport units of 2
    // cargo units with 2 seals make 16 seals on that path.
    for (int i = 0; i < 2; ++i)
        preenche(*lista.New(), i);
}

// Numbers from 1 while indexes start at 0: n("UC", 1) gives UC2. This is why conferir expects the
// suffix 2 on what it reads with Items(1).
QString n(const char *prefixo, int i) { return QString::fromLatin1(prefixo) + QString::number(i + 1); }

// A valid date and time, so that a filled field differs from the invalid value that new items
// start with.
const QDateTime kData(QDate(2024, 3, 5), QTime(10, 30, 0));

// The prefix records which level a seal belongs to: LT for transport units, LC for cargo units, LR
// for the road group and LCONT for containers. A seal copied to the wrong level would show in its
// text.
void lacres(TLacreCollection &l, const char *p) { dois(l, [p](auto &x, int i) { x.nLacre = n(p, i); }); }

void unidadesCarga(TinfUnidCargaCollection &l)
{
    // The values are chosen away from the defaults, ucPallet instead of ucContainer and 1.5
    // instead of 0, so a copy that merely built new items would not pass for a filled one.
    dois(l, [](auto &u, int i) {
        u.tpUnidCarga = dfe::ucPallet;
        u.idUnidCarga = n("UC", i);
        u.qtdRat = 1.5;
        lacres(u.lacUnidCarga, "LC");
    });
}

// Fills what semUnidades expects to be empty. Cargo units go in at two places, inside each
// transport unit and directly under the document, giving a document 8 and 4 LC seals.
template <typename Doc>
void unidades(Doc &d)
{
    d.dPrev = kData;
    dois(d.infUnidTransp, [](auto &u, int i) {
        u.tpUnidTransp = dfe::utRodoReboque;
        u.idUnidTransp = n("UT", i);
        lacres(u.lacUnidTransp, "LT");
        unidadesCarga(u.infUnidCarga);
    });
    unidadesCarga(d.infUnidCarga);
}

void preencherValores(TCTe &c)
{
    // Uses all four decimal places: the amount is 12345678 in raw units, which conferir compares
    // exactly. The 0.0001 further down is a single raw unit, so any rounding on the way would lose
    // it.
    c.vPrest.vTPrest = Currency::fromString(u"1234.5678"_s);
    dois(c.vPrest.Comp, [](auto &x, int i) { x.xNome = n("COMP", i); x.vComp = i + 1; });
    c.imp.ICMS.SituTrib = dfe::cst90;
    // SituTrib and the group's own CST are independent fields, and setting one here does not set
    // the other.
    c.imp.ICMS.ICMS90.CST = dfe::cst90;
    c.imp.ICMS.ICMS90.vICMSDeson = Currency::fromString(u"0.0001"_s);
    c.imp.ICMS.ICMSSN.indSN = 1;
    c.imp.ICMSUFFim.pICMSInterPart = 100;
    c.imp.infTribFed.vPIS = Currency::fromString(u"1.65"_s);
}

void preencherNormal(TInfCTeNorm &nm)
{
    dois(nm.infCarga.infQ, [](auto &q, int i) { q.cUnid = dfe::uKG; q.tpMed = n("PESO", i); q.qCarga = 10; });
    dois(nm.infDoc.infNF, [](auto &nf, int i) { nf.nDoc = n("NF", i); nf.modelo = moNFProdutor; unidades(nf); });
    dois(nm.infDoc.infNFe, [](auto &nfe, int i) { nfe.chave = n("NFE", i); unidades(nfe); });
    dois(nm.infDoc.infOutros, [](auto &o, int i) { o.tpDoc = tdOutros; o.nDoc = n("OUT", i); unidades(o); });
    dois(nm.docAnt.emiDocAnt, [](auto &e, int i) {
        e.xNome = n("EMI", i);
        // The idDocAnt index is left unnamed because these items get no text of their own; they
        // are told apart from empty ones by the paper and electronic lists inside them.
        dois(e.idDocAnt, [](auto &id, int) {
            dois(id.idDocAntPap, [](auto &p, int j) { p.tpDoc = daCTAC; p.nDoc = n("PAP", j); p.dEmi = kData; });
            dois(id.idDocAntEle, [](auto &el, int j) { el.chCTe = n("ELE", j); });
        });
    });
    dois(nm.seg, [](auto &s, int i) { s.respSeg = rsTomadorServico; s.nApol = n("APOL", i); });
    dois(nm.peri, [](auto &p, int i) { p.nONU = n("ONU", i); });
    dois(nm.veicNovos, [](auto &v, int i) { v.chassi = n("CHASSI", i); v.vUnit = 50000; });
    dois(nm.cobr.dup, [](auto &d, int i) { d.nDup = n("DUP", i); d.dVenc = kData; });
    nm.infCteSub.tomaICMS.refNF.nro = 42;
    nm.infGlobalizado.xObs = u"Globalizado"_s;
    dois(nm.infServVinc.infCTeMultimodal, [](auto &m, int i) { m.chCTeMultimodal = n("MULTI", i); });
    nm.infServico.qCarga = Currency::fromString(u"2.5"_s);
    dois(nm.infDocRef, [](auto &r, int i) { r.nDoc = n("REF", i); });
    dois(nm.infGTVe, [](auto &g, int i) {
        g.chCTe = n("GTVE", i);
        dois(g.Comp, [](auto &x, int j) { x.tpComp = tcOutros; x.xComp = n("XCOMP", j); });
    });
}

// p goes into RNTRC and is the one value that differs between the two road groups, NORM and SIMP.
// The rest is filled alike, so RNTRC is what reveals a copy that mixed them up.
void preencherRodo(TRodo &r, const char *p)
{
    r.lota = ltSim;
    r.RNTRC = QString::fromLatin1(p);
    dois(r.occ, [](auto &o, int i) { o.nOcc = i + 1; o.emiOcc.CNPJ = n("OCC", i); });
    dois(r.valePed, [](auto &v, int i) { v.nCompra = n("VALE", i); });
    dois(r.veic, [](auto &v, int i) { v.placa = n("PLACA", i); v.tpProp = tpTerceiro; v.Prop.tpProp = dfe::tpOutros; });
    lacres(r.lacRodo, "LR");
    dois(r.moto, [](auto &m, int i) { m.xNome = n("MOTO", i); });
}

void preencherAereo(TAereo &a)
{
    a.nMinu = 7;
    // Item 0 gets imOUTRO and item 1 imPI970. Neither is imCEEAV, the default, and the difference
    // between them lets conferir notice swapped items.
    dois(a.natCarga.cinfManu, [](auto &m, int i) { m.nInfManu = i ? imPI970 : imOUTRO; });
    dois(a.peri, [](auto &p, int i) { p.nONU = n("AONU", i); p.uniAP = umLitros; });
}

void preencherAquav(TAquav &a)
{
    // Both enums are moved off drNorte and tnInterior, the values a new group starts with.
    a.direc = drOeste;
    a.tpNav = dfe::tnCabotagem;
    dois(a.balsa, [](auto &b, int i) { b.xBalsa = n("BALSA", i); });
    dois(a.detCont, [](auto &ct, int i) {
        ct.nCont = n("CONT", i);
        lacres(ct.Lacre, "LCONT");
        dois(ct.infDoc.infNF, [](auto &nf, int j) { nf.nDoc = n("ANF", j); nf.unidRat = 0.5; });
        dois(ct.infDoc.infNFe, [](auto &nfe, int j) { nfe.chave = n("ANFE", j); });
    });
}

// Fills the road, air and waterway groups twice, once under infCTeNorm and once under infModal, so
// a copy has to carry both sets. The remaining modes exist here only under infCTeNorm.
void preencherModais(TCTe &c)
{
    auto &nm = c.infCTeNorm;
    preencherRodo(nm.rodo, "NORM");
    nm.rodoOS.veic.prop.xNome = u"Dono"_s;
    nm.rodoOS.infFretamento.tpFretamento = tfEventual;
    nm.rodoOS.infFretamento.dhViagem = kData;
    preencherAereo(nm.aereo);
    preencherAquav(nm.aquav);
    nm.ferrov.trafMut.ferrEmi = tmDestino;
    dois(nm.ferrov.ferroEnv, [](auto &f, int i) { f.xNome = n("FERRO", i); f.enderFerro.cMun = 3550308; });
    dois(nm.ferrov.detVag, [](auto &v, int i) { v.nVag = i + 1; v.pesoR = 30; });
    nm.duto.dIni = kData;
    nm.multimodal.indNegociavel = inNegociavel;
    preencherRodo(c.infModal.rodo, "SIMP");
    preencherAereo(c.infModal.aereo);
    preencherAquav(c.infModal.aquav);
}

void preencherEspeciais(TCTe &c)
{
    dois(c.infCteComp10, [](auto &k, int i) { k.chCTe = n("COMPL", i); });
    c.infCteAnu.dEmi = kData;
    dois(c.detGTV.infEspecie, [](auto &e, int i) {
        e.tpEspecie = teCheque;
        e.tpNumerario = tnEstrangeiro;
        e.xMoedaEstr = n("MOEDA", i);
        e.vEspecie = Currency::fromString(u"999.99"_s);
    });
    dois(c.detGTV.infVeiculo, [](auto &v, int i) { v.placa = n("GTVPLACA", i); });
    // SPESO here and SDUP for the instalments below differ from the PESO and DUP used under
    // infCTeNorm, so conferir can tell the top-level groups from their namesakes.
    dois(c.infCarga.infQ, [](auto &q, int i) { q.tpMed = n("SPESO", i); });
    dois(c.det, [](auto &d, int i) {
        d.xMunIni = n("INI", i);
        dois(d.Comp, [](auto &x, int j) { x.xNome = n("DCOMP", j); });
        // These NF-e get the full set of units too, which makes the longest chain of the document:
        // leg, NF-e, transport unit, cargo unit, seal, five lists one inside the other.
        dois(d.infNFe, [](auto &nfe, int j) { nfe.chave = n("DNFE", j); unidades(nfe); });
        dois(d.infdocAnt, [](auto &a, int j) {
            a.chCTe = n("DANT", j);
            a.tpPrest = tpParcial;
            dois(a.infNFeTranspParcial, [](auto &p, int k) { p.chNFe = n("PARC", k); });
        });
    });
    dois(c.cobr.dup, [](auto &d, int i) { d.nDup = n("SDUP", i); });
    c.infCteSub.indAlteraToma = dfe::tiSim;
    c.total.vTRec = 77;
}

// Expects a new document, since each list is appended to and a second call would leave four items
// instead of two. The four steps write to separate fields and read nothing from each other, so
// their order is free.
void preencherTudo(TCTe &c)
{
    preencherValores(c);
    preencherNormal(c.infCTeNorm);
    preencherModais(c);
    preencherEspeciais(c);
}

// The deepest item of each branch and a few scalars: what a copy must hold after its source is gone.
void conferir(const TCTe &c)
{
    // Mostly follows Items(1), the second item at each level, so a copy that kept just the first
    // one fails. If a copy still pointed into its source, these reads would touch freed memory
    // once the source is gone, which the sanitizers report.
    const auto &nm = c.infCTeNorm;
    EXPECT_EQ(c.vPrest.vTPrest, Currency::fromRaw(12345678));
    EXPECT_EQ(c.vPrest.Comp.Items(1)->xNome, u"COMP2"_s);
    EXPECT_EQ(c.imp.ICMS.SituTrib, dfe::cst90);
    EXPECT_EQ(c.imp.ICMS.ICMS90.vICMSDeson, Currency::fromRaw(1));
    EXPECT_EQ(nm.infCarga.infQ.Items(1)->tpMed, u"PESO2"_s);
    const auto &ut = *nm.infDoc.infNF.Items(1)->infUnidTransp.Items(1);
    EXPECT_EQ(ut.idUnidTransp, u"UT2"_s);
    EXPECT_EQ(ut.lacUnidTransp.Items(1)->nLacre, u"LT2"_s);
    EXPECT_EQ(ut.infUnidCarga.Items(1)->lacUnidCarga.Items(1)->nLacre, u"LC2"_s);
    EXPECT_EQ(nm.infDoc.infNFe.Items(1)->infUnidCarga.Items(1)->idUnidCarga, u"UC2"_s);
    // Goes through the first transport unit, unlike its neighbours, so that an item at index 0 is
    // followed down to its cargo units as well.
    EXPECT_EQ(nm.infDoc.infOutros.Items(1)->infUnidTransp.Items(0)->infUnidCarga.Items(1)->qtdRat, 1.5);
    const auto &ant = *nm.docAnt.emiDocAnt.Items(1)->idDocAnt.Items(1);
    EXPECT_EQ(ant.idDocAntPap.Items(1)->nDoc, u"PAP2"_s);
    EXPECT_EQ(ant.idDocAntPap.Items(1)->dEmi, kData);
    EXPECT_EQ(ant.idDocAntEle.Items(1)->chCTe, u"ELE2"_s);
    EXPECT_EQ(nm.seg.Items(1)->nApol, u"APOL2"_s);
    EXPECT_EQ(nm.peri.Items(1)->nONU, u"ONU2"_s);
    EXPECT_EQ(nm.veicNovos.Items(1)->chassi, u"CHASSI2"_s);
    EXPECT_EQ(nm.cobr.dup.Items(1)->nDup, u"DUP2"_s);
    EXPECT_EQ(nm.infCteSub.tomaICMS.refNF.nro, 42);
    EXPECT_EQ(nm.infServVinc.infCTeMultimodal.Items(1)->chCTeMultimodal, u"MULTI2"_s);
    EXPECT_EQ(nm.infDocRef.Items(1)->nDoc, u"REF2"_s);
    EXPECT_EQ(nm.infGTVe.Items(1)->Comp.Items(1)->xComp, u"XCOMP2"_s);
    EXPECT_EQ(nm.rodo.veic.Items(1)->Prop.tpProp, dfe::tpOutros);
    EXPECT_EQ(nm.rodo.occ.Items(1)->emiOcc.CNPJ, u"OCC2"_s);
    EXPECT_EQ(nm.rodo.lacRodo.Items(1)->nLacre, u"LR2"_s);
    // This and the next line are the pair that proves the two road groups were not exchanged or
    // merged.
    EXPECT_EQ(nm.rodo.RNTRC, u"NORM"_s);
    EXPECT_EQ(c.infModal.rodo.RNTRC, u"SIMP"_s);
    EXPECT_EQ(c.infModal.rodo.moto.Items(1)->xNome, u"MOTO2"_s);
    EXPECT_EQ(nm.rodoOS.infFretamento.dhViagem, kData);
    EXPECT_EQ(nm.aereo.natCarga.cinfManu.Items(1)->nInfManu, imPI970);
    EXPECT_EQ(c.infModal.aereo.peri.Items(1)->uniAP, umLitros);
    const auto &cont = *nm.aquav.detCont.Items(1);
    EXPECT_EQ(cont.Lacre.Items(1)->nLacre, u"LCONT2"_s);
    EXPECT_EQ(cont.infDoc.infNF.Items(1)->nDoc, u"ANF2"_s);
    EXPECT_EQ(c.infModal.aquav.detCont.Items(1)->infDoc.infNFe.Items(1)->chave, u"ANFE2"_s);
    EXPECT_EQ(nm.ferrov.ferroEnv.Items(1)->enderFerro.cMun, 3550308);
    EXPECT_EQ(nm.ferrov.detVag.Items(1)->nVag, 2);
    EXPECT_EQ(c.infCteComp10.Items(1)->chCTe, u"COMPL2"_s);
    EXPECT_EQ(c.detGTV.infEspecie.Items(1)->xMoedaEstr, u"MOEDA2"_s);
    EXPECT_EQ(c.detGTV.infVeiculo.Items(1)->placa, u"GTVPLACA2"_s);
    const auto &leg = *c.det.Items(1);
    EXPECT_EQ(leg.Comp.Items(1)->xNome, u"DCOMP2"_s);
    // The same unit values were written under the infCTeNorm documents, so LT2 here shows that the
    // leg's own chain is complete, not which document it came from.
    EXPECT_EQ(leg.infNFe.Items(1)->infUnidTransp.Items(1)->lacUnidTransp.Items(1)->nLacre, u"LT2"_s);
    EXPECT_EQ(leg.infdocAnt.Items(1)->infNFeTranspParcial.Items(1)->chNFe, u"PARC2"_s);
    EXPECT_EQ(c.infCarga.infQ.Items(1)->tpMed, u"SPESO2"_s);
    EXPECT_EQ(c.cobr.dup.Items(1)->nDup, u"SDUP2"_s);
    EXPECT_EQ(c.infCteSub.indAlteraToma, dfe::tiSim);
    EXPECT_EQ(c.total.vTRec, 77);
}

// Each item replaced by a changed copy of itself: the list frees the one it replaces.
template <typename T, typename F>
void substituir(TListaCTe<T> &lista, F altera)
{
    // SetItem keeps the number of items, so counting up over the live list is sound even though
    // its items change.
    for (int i = 0; i < lista.Count(); ++i) {
        // The copy must be made before SetItem, while the old item still exists. From SetItem on
        // the list owns novo, and deleting it here would free it twice.
        auto *novo = new T(*lista.Items(i));
        // altera works on the copy while it is still outside the list. A nested substituir
        // therefore exchanges items in the copy's own lists, and the old item is later freed with
        // its original children.
        altera(*novo);
        lista.SetItem(i, novo);
    }
}

TEST(CTeModeloConteudo, FilledTwoDeep_IsCopiedReplacedAndFreed)
{
    // Held by pointer so that the source can be destroyed in the middle of the test, before the
    // copy is examined.
    auto original = std::make_unique<TCTe>();
    preencherTudo(*original);
    // Checks the filling itself first; a later failure of conferir then points to copying or
    // replacing.
    conferir(*original);

    TCTe copia = *original;
    // Different addresses show that the items were duplicated and not shared. The next check
    // repeats this one list further down, for a seal inside a container.
    EXPECT_NE(copia.det.Items(0), original->det.Items(0));
    EXPECT_NE(copia.infCTeNorm.aquav.detCont.Items(0)->Lacre.Items(0),
              original->infCTeNorm.aquav.detCont.Items(0)->Lacre.Items(0));

    // The source replaced item by item at every depth, then freed: the copy keeps its own items.
    auto &nm = original->infCTeNorm;
    substituir(nm.infDoc.infNF, [](auto &nf) {
        substituir(nf.infUnidTransp, [](auto &u) {
            substituir(u.lacUnidTransp, [](auto &l) { l.nLacre = u"X"_s; });
            // Empties the seal lists instead of changing them, so freeing a whole list is
            // exercised too. The copy must still find LC2 at this place.
            substituir(u.infUnidCarga, [](auto &uc) { uc.lacUnidCarga.Clear(); });
        });
    });
    substituir(nm.docAnt.emiDocAnt, [](auto &e) {
        substituir(e.idDocAnt, [](auto &id) { substituir(id.idDocAntPap, [](auto &p) { p.nDoc = u"X"_s; }); });
    });
    substituir(nm.aquav.detCont, [](auto &ct) {
        substituir(ct.Lacre, [](auto &l) { l.nLacre = u"X"_s; });
        substituir(ct.infDoc.infNFe, [](auto &nfe) { nfe.chave = u"X"_s; });
    });
    substituir(nm.infGTVe, [](auto &g) { substituir(g.Comp, [](auto &x) { x.xComp = u"X"_s; }); });
    substituir(original->infModal.rodo.veic, [](auto &v) { v.Prop.xNome = u"X"_s; });
    substituir(original->detGTV.infEspecie, [](auto &e) { e.vEspecie = 0; });
    substituir(original->det, [](auto &d) {
        substituir(d.infdocAnt, [](auto &a) { substituir(a.infNFeTranspParcial, [](auto &p) { p.chNFe = u"X"_s; }); });
        // Removes one of the two transport units, which is why a count of 1 is expected below.
        substituir(d.infNFe, [](auto &nfe) { nfe.infUnidTransp.Delete(0); });
    });
    // Reads the changes back from the source. Without this, the check of the copy could pass
    // simply because nothing had been replaced.
    EXPECT_EQ(nm.infDoc.infNF.Items(1)->infUnidTransp.Items(1)->lacUnidTransp.Items(1)->nLacre, u"X"_s);
    EXPECT_EQ(original->det.Items(1)->infdocAnt.Items(1)->infNFeTranspParcial.Items(1)->chNFe, u"X"_s);
    EXPECT_EQ(original->det.Items(1)->infNFe.Items(1)->infUnidTransp.Count(), 1);
    EXPECT_EQ(nm.infGTVe.Items(1)->Comp.Items(1)->xComp, u"X"_s);
    // Frees the source with all its replaced items. nm refers into it and must not be used after
    // this line.
    original.reset();

    conferir(copia);

    // The copy replaced the same way leaves a second copy, taken before, as it was.
    TCTe segunda = copia;
    // Now the document that was itself made by copying is the one altered, by replaced keys and by
    // emptied container lists.
    substituir(copia.infCTeNorm.infDoc.infNFe, [](auto &nfe) { nfe.chave = u"Y"_s; });
    substituir(copia.infModal.aquav.detCont, [](auto &ct) { ct.infDoc.infNF.Clear(); });
    EXPECT_EQ(copia.infCTeNorm.infDoc.infNFe.Items(0)->chave, u"Y"_s);
    EXPECT_EQ(copia.infModal.aquav.detCont.Items(1)->infDoc.infNF.Count(), 0);
    // segunda must still show the complete content, including the ANFE2 key in the containers
    // whose infNF lists were cleared in copia.
    conferir(segunda);
}

} // namespace
