// Writing a manifest's model as the MDF-e ini text: the sections in the format's order, the keys of
// each in its table's order, only the modal the manifest names. Date-times keep their time, and
// what the reader takes back (the protocol, the paper documents, their totals) is written too.
#include "documents/mdfe/ini/MDFeIni.h"

#include "documents/dfe/DAZuDFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/ini/MDFeIniSecoes.h"
#include "documents/model/SecaoIni.h"

using namespace dfe;
using namespace docfiscal;

namespace mdfe {

using namespace Qt::StringLiterals;
using namespace mdfe::ini;

namespace {

// Turns a manifest into ini text. GerarMDFeIni first checks the access key, then builds one
// generator over the model; gerar runs the section writers in a fixed order and returns what they
// gathered in the shared writer. Keys go to the section opened last, so a section must be opened
// before its keys and a parent's keys must be finished before a child is opened. Nested lists have
// no hierarchy in ini text: the numbers of the open parents, held in m_pos, become part of the
// section name. Before a list is written its length is checked, so that no item gets a name the
// numbering cannot hold.
class GeradorMDFeIni {
public:
    // Keeps a reference, not a copy, so the manifest must outlive the generator.
    explicit GeradorMDFeIni(const TMDFe &mdfe) : m(mdfe) {}

    // Meant for one call per object, because the text gathered in the writer is not reset between
    // calls.
    QString gerar()
    {
        gerarIde();
        gerarEmit();
        // One modal group at most is written: data left in the groups of other modals does not
        // reach the text.
        switch (m.Ide.modal) {
        case moRodoviario: gerarRodo(); break;
        case moAereo: gerarAereo(); break;
        case moAquaviario: gerarAquav(); break;
        case moFerroviario: gerarFerrov(); break;
        }
        gerarDocumentos();
        gerarSeg();
        gerarProdPred();
        gerarTot();
        gerarFechamento();
        gerarProcMDFe();
        return s.resultado();
    }

private:
    void gerarIde();
    void gerarEmit();
    void gerarRodo();
    void gerarInfANTT();
    void gerarInfPag(int p, const TinfPagCollectionItem &pag);
    void gerarVeiculos();
    void gerarProp(const Tprop &prop);
    void gerarAereo();
    void gerarAquav();
    void gerarFerrov();
    void gerarDocumentos();
    void gerarCTe(int d, const TinfCTeCollectionItem &cte);
    void gerarPeri(const TNomesCarga &nomes, const TPeriCTeCollection &peri);
    void gerarUnidades(const TNomesCarga &nomes, const TinfUnidTranspCTeCollection &unidades);
    void gerarSeg();
    void gerarProdPred();
    void gerarTot();
    void gerarFechamento();
    void gerarProcMDFe();

    // The section of item `n` (1-based) of a list under the open positions (`m_pos`).
    void secaoItem(const QString &prefixo, int n);
    // Refuses a list that is longer than its number width can name; two digits, for instance,
    // reach item 99. The width given here must be the one used to build the section names,
    // otherwise the check covers the wrong range.
    template <class T>
    void conferir(const QString &lista, const TColecaoMDFe<T> &itens, int largura = kLargura)
    {
        ConferirItensIni(lista, itens.Count(), largura);
    }

    const TMDFe &m;
    // Shared by all section writers; the order of their calls is the order of the text.
    EscritaIni s;
    // One-based numbers of the parents now open, outermost first. Whoever adds a level must take
    // it off again, or all sections named later through secaoItem carry a stray number.
    QList<int> m_pos;
};

// Appends the number of each open parent and then the item's own. With municipality 2 open, its
// third CT-e is infCTe002003; with nothing open, the first seal is lacres001.
void GeradorMDFeIni::secaoItem(const QString &prefixo, int n)
{
    QString nome = prefixo;
    for (const int p : m_pos)
        nome = SecaoNumerada(nome, p);
    s.secao(SecaoNumerada(nome, n));
}

void GeradorMDFeIni::gerarIde()
{
    // Enumerated fields are written as their codes through the ToStr functions, never as the
    // enum's numeric value.
    const TIde &ide = m.Ide;
    s.secao(u"ide"_s);
    s.inteiro(u"cUF"_s, ide.cUF);
    s.texto(u"tpEmit"_s, TpEmitenteMDFeToStr(ide.tpEmit));
    s.texto(u"mod"_s, ide.modelo);
    s.inteiro(u"serie"_s, ide.serie);
    s.inteiro(u"nMDF"_s, ide.nMDF);
    s.inteiro(u"cMDF"_s, ide.cMDF);
    s.texto(u"modal"_s, ModalMDFeToStr(ide.modal));
    s.dataHora(u"dhEmi"_s, ide.dhEmi);
    s.texto(u"tpEmis"_s, TipoEmissaoToStr(ide.tpEmis));
    s.texto(u"procEmi"_s, ProcessoEmissaoToStr(ide.procEmi));
    s.texto(u"verProc"_s, ide.verProc);
    s.texto(u"UFIni"_s, ide.UFIni);
    s.texto(u"UFFim"_s, ide.UFFim);
    s.dataHora(u"dhIniViagem"_s, ide.dhIniViagem);
    s.texto(u"tpTransp"_s, TransportadorMDFeToStr(ide.tpTransp));
    s.texto(u"indCanalVerde"_s, IndicadorToStr(ide.indCanalVerde));
    s.texto(u"indCarregaPosterior"_s, IndicadorToStr(ide.indCarregaPosterior));
    // The list's name and its section prefix differ here: infMunCarrega goes out as CARR001,
    // CARR002 and so on, and infPercurso below as PERC001.
    conferir(u"infMunCarrega"_s, ide.infMunCarrega);
    for (int i = 0; i < ide.infMunCarrega.Count(); ++i) {
        secaoItem(u"CARR"_s, i + 1);
        s.inteiro(u"cMunCarrega"_s, ide.infMunCarrega[i].cMunCarrega);
        s.texto(u"xMunCarrega"_s, ide.infMunCarrega[i].xMunCarrega);
    }
    conferir(u"infPercurso"_s, ide.infPercurso);
    for (int i = 0; i < ide.infPercurso.Count(); ++i) {
        secaoItem(u"PERC"_s, i + 1);
        s.texto(u"UFPer"_s, ide.infPercurso[i].UFPer);
    }
}

void GeradorMDFeIni::gerarEmit()
{
    const Temit &e = m.Emit;
    // The address has no section of its own; its keys follow the issuer's in the same one.
    const TenderEmit &end = e.enderEmit;
    s.secao(u"emit"_s);
    // The key is named CNPJ but carries CNPJCPF, so the issuer's document goes here whichever of
    // the two it is.
    s.texto(u"CNPJ"_s, e.CNPJCPF);
    s.texto(u"IE"_s, e.IE);
    s.texto(u"xNome"_s, e.xNome);
    s.texto(u"xFant"_s, e.xFant);
    s.texto(u"xLgr"_s, end.xLgr);
    s.texto(u"nro"_s, end.nro);
    s.texto(u"xCpl"_s, end.xCpl);
    s.texto(u"xBairro"_s, end.xBairro);
    s.inteiro(u"cMun"_s, end.cMun);
    s.texto(u"xMun"_s, end.xMun);
    s.inteiro(u"CEP"_s, end.CEP);
    s.texto(u"UF"_s, end.UF);
    s.texto(u"fone"_s, end.fone);
    s.texto(u"email"_s, end.email);
}

// Rodo holds a single key; the rest of the road data follows in sections of its own, first the
// infANTT group, then the vehicles.
void GeradorMDFeIni::gerarRodo()
{
    s.secao(u"Rodo"_s);
    s.texto(u"codAgPorto"_s, m.rodo.codAgPorto);
    gerarInfANTT();
    gerarVeiculos();
}

void GeradorMDFeIni::gerarInfANTT()
{
    const TinfANTT &antt = m.rodo.infANTT;
    s.secao(u"infANTT"_s);
    s.texto(u"RNTRC"_s, antt.RNTRC);
    conferir(u"infCIOT"_s, antt.infCIOT);
    for (int i = 0; i < antt.infCIOT.Count(); ++i) {
        secaoItem(u"infCIOT"_s, i + 1);
        s.texto(u"CIOT"_s, antt.infCIOT[i].CIOT);
        s.texto(u"CNPJCPF"_s, antt.infCIOT[i].CNPJCPF);
    }
    // Opened even when there are no toll vouchers, since the vehicle category belongs to the group
    // and not to a voucher.
    s.secao(u"valePed"_s);
    s.texto(u"categCombVeic"_s, CategCombVeicToStr(antt.valePed.categCombVeic));
    conferir(u"disp"_s, antt.valePed.disp);
    for (int i = 0; i < antt.valePed.disp.Count(); ++i) {
        const TdispCollectionItem &d = antt.valePed.disp[i];
        secaoItem(u"disp"_s, i + 1);
        s.texto(u"CNPJForn"_s, d.CNPJForn);
        s.texto(u"CNPJPg"_s, d.CNPJPg);
        s.texto(u"nCompra"_s, d.nCompra);
        s.decimal(u"vValePed"_s, d.vValePed);
        s.texto(u"tpValePed"_s, TpValePedToStr(d.tpValePed));
    }
    conferir(u"infContratante"_s, antt.infContratante);
    for (int i = 0; i < antt.infContratante.Count(); ++i) {
        const TinfContratanteCollectionItem &c = antt.infContratante[i];
        secaoItem(u"infContratante"_s, i + 1);
        s.texto(u"CNPJCPF"_s, c.CNPJCPF);
        s.texto(u"idEstrangeiro"_s, c.idEstrangeiro);
        s.texto(u"xNome"_s, c.xNome);
        // The contract goes with both its number and its value, as in the XML.
        if (!c.infContrato.NroContrato.isEmpty() && !c.infContrato.vContratoGlobal.isZero()) {
            s.texto(u"NroContrato"_s, c.infContrato.NroContrato);
            s.decimal(u"vContratoGlobal"_s, c.infContrato.vContratoGlobal);
        }
    }
    conferir(u"infPag"_s, antt.infPag);
    // Payments are numbered from 1, and that number goes on to name their components, instalments
    // and bank section.
    for (int i = 0; i < antt.infPag.Count(); ++i)
        gerarInfPag(i + 1, antt.infPag[i]);
}

// Writes one payment and its children. It expects no parent to be open and leaves none open.
void GeradorMDFeIni::gerarInfPag(int p, const TinfPagCollectionItem &pag)
{
    secaoItem(u"infPag"_s, p);
    s.texto(u"xNome"_s, pag.xNome);
    s.texto(u"idEstrangeiro"_s, pag.idEstrangeiro);
    s.texto(u"CNPJCPF"_s, pag.CNPJCPF);
    s.decimal(u"vContrato"_s, pag.vContrato);
    s.texto(u"indAltoDesemp"_s, IndAltoDesempToStr(pag.indAltoDesemp));
    s.texto(u"indPag"_s, IndPagToStr(pag.indPag));
    s.decimal(u"vAdiant"_s, pag.vAdiant);
    s.texto(u"indAntecipaAdiant"_s, IndicadorToStr(pag.indAntecipaAdiant));
    s.texto(u"tpAntecip"_s, TpAntecipToStr(pag.tpAntecip));
    // Opened only now, since the payment's own section must not contain its number twice. From
    // here the first component of payment 2 is named Comp002001.
    m_pos = {p};
    conferir(u"Comp"_s, pag.Comp);
    for (int i = 0; i < pag.Comp.Count(); ++i) {
        secaoItem(u"Comp"_s, i + 1);
        s.texto(u"tpComp"_s, CompToStr(pag.Comp[i].tpComp));
        s.decimal(u"vComp"_s, pag.Comp[i].vComp);
        s.texto(u"xComp"_s, pag.Comp[i].xComp);
    }
    // Instalments are written whatever indPag says; the list alone decides.
    conferir(u"infPrazo"_s, pag.infPrazo);
    for (int i = 0; i < pag.infPrazo.Count(); ++i) {
        secaoItem(u"infPrazo"_s, i + 1);
        s.inteiro(u"nParcela"_s, pag.infPrazo[i].nParcela);
        s.data(u"dVenc"_s, pag.infPrazo[i].dVenc);
        s.decimal(u"vParcela"_s, pag.infPrazo[i].vParcela);
    }
    // The bank data is one section per payment, numbered like the payment itself. With the level
    // still open it would be named infBanc002002 instead of infBanc002.
    m_pos.clear();
    secaoItem(u"infBanc"_s, p);
    s.texto(u"PIX"_s, pag.infBanc.PIX);
    s.texto(u"CNPJIPEF"_s, pag.infBanc.CNPJIPEF);
    s.texto(u"codBanco"_s, pag.infBanc.codBanco);
    s.texto(u"codAgencia"_s, pag.infBanc.codAgencia);
}

// Opens no section: the owner's keys are added to the tractor or trailer section the caller has
// just opened. The state is therefore called UFProp, because UF is already taken there by the
// vehicle.
void GeradorMDFeIni::gerarProp(const Tprop &prop)
{
    s.texto(u"CNPJCPF"_s, prop.CNPJCPF);
    s.texto(u"RNTRC"_s, prop.RNTRC);
    s.texto(u"xNome"_s, prop.xNome);
    s.texto(u"IE"_s, prop.IE);
    s.texto(u"UFProp"_s, prop.UF);
    s.texto(u"tpProp"_s, TipoProprietarioToStr(prop.tpProp));
}

void GeradorMDFeIni::gerarVeiculos()
{
    const TveicTracao &v = m.rodo.veicTracao;
    // The plate decides whether there is a tractor. Drivers, trailers and seals below do not
    // depend on it and are written even without one.
    if (!v.placa.isEmpty()) {
        s.secao(u"veicTracao"_s);
        s.texto(u"cInt"_s, v.cInt);
        s.texto(u"placa"_s, v.placa);
        s.texto(u"RENAVAM"_s, v.RENAVAM);
        s.inteiro(u"tara"_s, v.tara);
        s.inteiro(u"capKG"_s, v.capKG);
        s.inteiro(u"capM3"_s, v.capM3);
        s.texto(u"tpRod"_s, TipoRodadoToStr(v.tpRod));
        s.texto(u"tpCar"_s, TipoCarroceriaToStr(v.tpCar));
        s.texto(u"UF"_s, v.UF);
        gerarProp(v.prop);
    }
    conferir(u"condutor"_s, v.condutor);
    for (int i = 0; i < v.condutor.Count(); ++i) {
        // Drivers go out as moto001, moto002 and so on, not under the list's name condutor.
        secaoItem(u"moto"_s, i + 1);
        s.texto(u"CPF"_s, v.condutor[i].CPF);
        s.texto(u"xNome"_s, v.condutor[i].xNome);
    }
    const TveicReboqueCollection &reboques = m.rodo.veicReboque;
    // Trailers have a number width of their own, so their names are built directly and not by
    // secaoItem, which uses the default width. The check and the name share the constant and must
    // change together.
    conferir(u"veicReboque"_s, reboques, kLarguraReboque);
    for (int i = 0; i < reboques.Count(); ++i) {
        const TveicReboqueCollectionItem &r = reboques[i];
        s.secao(SecaoNumerada(u"reboque"_s, i + 1, kLarguraReboque));
        s.texto(u"cInt"_s, r.cInt);
        s.texto(u"placa"_s, r.placa);
        s.texto(u"RENAVAM"_s, r.RENAVAM);
        s.inteiro(u"tara"_s, r.tara);
        s.inteiro(u"capKG"_s, r.capKG);
        s.inteiro(u"capM3"_s, r.capM3);
        s.texto(u"tpCar"_s, TipoCarroceriaToStr(r.tpCar));
        s.texto(u"UF"_s, r.UF);
        gerarProp(r.prop);
    }
    conferir(u"lacRodo"_s, m.rodo.lacRodo);
    for (int i = 0; i < m.rodo.lacRodo.Count(); ++i) {
        secaoItem(u"lacRodo"_s, i + 1);
        s.texto(u"nLacre"_s, m.rodo.lacRodo[i].nLacre);
    }
}

void GeradorMDFeIni::gerarAereo()
{
    const Taereo &a = m.aereo;
    s.secao(u"aereo"_s);
    s.texto(u"nac"_s, a.nac);
    s.texto(u"matr"_s, a.matr);
    s.texto(u"nVoo"_s, a.nVoo);
    s.texto(u"cAerEmb"_s, a.cAerEmb);
    s.texto(u"cAerDes"_s, a.cAerDes);
    // The flight has a date without a time, so it is written with data and not dataHora.
    s.data(u"dVoo"_s, a.dVoo);
}

void GeradorMDFeIni::gerarAquav()
{
    const Taquav &a = m.aquav;
    s.secao(u"aquav"_s);
    s.texto(u"CNPJAgeNav"_s, a.CNPJAgeNav);
    s.texto(u"irin"_s, a.irin);
    s.texto(u"tpEmb"_s, a.tpEmb);
    s.texto(u"cEmbar"_s, a.cEmbar);
    s.texto(u"xEmbar"_s, a.xEmbar);
    // The key is shorter than the member: nViagem is written as nViag.
    s.texto(u"nViag"_s, a.nViagem);
    s.texto(u"cPrtEmb"_s, a.cPrtEmb);
    s.texto(u"cPrtDest"_s, a.cPrtDest);
    s.texto(u"prtTrans"_s, a.prtTrans);
    s.texto(u"tpNav"_s, TipoNavegacaoToStr(a.tpNav));
    // Terminals and, further down, convoy vessels use their own number widths, hence the direct
    // calls to SecaoNumerada. The two lists of empty units after them return to secaoItem.
    conferir(u"infTermCarreg"_s, a.infTermCarreg, kLarguraTerminal);
    for (int i = 0; i < a.infTermCarreg.Count(); ++i) {
        s.secao(SecaoNumerada(u"infTermCarreg"_s, i + 1, kLarguraTerminal));
        s.texto(u"cTermCarreg"_s, a.infTermCarreg[i].cTermCarreg);
        s.texto(u"xTermCarreg"_s, a.infTermCarreg[i].xTermCarreg);
    }
    conferir(u"infTermDescarreg"_s, a.infTermDescarreg, kLarguraTerminal);
    for (int i = 0; i < a.infTermDescarreg.Count(); ++i) {
        s.secao(SecaoNumerada(u"infTermDescarreg"_s, i + 1, kLarguraTerminal));
        s.texto(u"cTermDescarreg"_s, a.infTermDescarreg[i].cTermDescarreg);
        s.texto(u"xTermDescarreg"_s, a.infTermDescarreg[i].xTermDescarreg);
    }
    conferir(u"infEmbComb"_s, a.infEmbComb, kLarguraEmbComb);
    for (int i = 0; i < a.infEmbComb.Count(); ++i) {
        s.secao(SecaoNumerada(u"infEmbComb"_s, i + 1, kLarguraEmbComb));
        s.texto(u"cEmbComb"_s, a.infEmbComb[i].cEmbComb);
        s.texto(u"xBalsa"_s, a.infEmbComb[i].xBalsa);
    }
    conferir(u"infUnidCargaVazia"_s, a.infUnidCargaVazia);
    for (int i = 0; i < a.infUnidCargaVazia.Count(); ++i) {
        secaoItem(u"infUnidCargaVazia"_s, i + 1);
        s.texto(u"idUnidCargaVazia"_s, a.infUnidCargaVazia[i].idUnidCargaVazia);
        s.texto(u"tpUnidCargaVazia"_s, UnidCargaToStr(a.infUnidCargaVazia[i].tpUnidCargaVazia));
    }
    conferir(u"infUnidTranspVazia"_s, a.infUnidTranspVazia);
    for (int i = 0; i < a.infUnidTranspVazia.Count(); ++i) {
        secaoItem(u"infUnidTranspVazia"_s, i + 1);
        s.texto(u"idUnidTranspVazia"_s, a.infUnidTranspVazia[i].idUnidTranspVazia);
        s.texto(u"tpUnidTranspVazia"_s, UnidTranspToStr(a.infUnidTranspVazia[i].tpUnidTranspVazia));
    }
}

void GeradorMDFeIni::gerarFerrov()
{
    const Tferrov &f = m.ferrov;
    s.secao(u"ferrov"_s);
    s.texto(u"xPref"_s, f.xPref);
    // Unlike the flight date, the train's departure keeps its time of day.
    s.dataHora(u"dhTrem"_s, f.dhTrem);
    s.texto(u"xOri"_s, f.xOri);
    s.texto(u"xDest"_s, f.xDest);
    s.inteiro(u"qVag"_s, f.qVag);
    conferir(u"vag"_s, f.vag);
    for (int i = 0; i < f.vag.Count(); ++i) {
        const TvagCollectionItem &v = f.vag[i];
        secaoItem(u"vag"_s, i + 1);
        // This serie is text and belongs to the wagon, while the manifest's own in the ide section
        // is a number; sections keep the equal keys apart.
        s.texto(u"serie"_s, v.serie);
        s.inteiro(u"nVag"_s, v.nVag);
        s.inteiro(u"nSeq"_s, v.nSeq);
        s.decimal(u"TU"_s, v.TU);
        s.decimal(u"pesoBC"_s, v.pesoBC);
        s.decimal(u"pesoR"_s, v.pesoR);
        s.texto(u"tpVag"_s, v.tpVag);
    }
}

// Used by CT-e, NF-e and MDF-e alike; nomes supplies the prefix of the document kind. The caller
// must have opened the municipality and the document, so a section name here ends in three
// numbers: municipality, document and item.
void GeradorMDFeIni::gerarPeri(const TNomesCarga &nomes, const TPeriCTeCollection &peri)
{
    conferir(u"peri"_s, peri);
    for (int k = 0; k < peri.Count(); ++k) {
        const TPeriCollectionItem &p = peri[k];
        secaoItem(nomes.peri, k + 1);
        s.texto(u"nONU"_s, p.nONU);
        s.texto(u"xNomeAE"_s, p.xNomeAE);
        s.texto(u"xClaRisco"_s, p.xClaRisco);
        s.texto(u"grEmb"_s, p.grEmb);
        s.texto(u"qTotProd"_s, p.qTotProd);
        s.texto(u"qVolTipo"_s, p.qVolTipo);
    }
}

// Each transport unit, then its seals, then its cargo units, each followed by its own seals.
void GeradorMDFeIni::gerarUnidades(const TNomesCarga &nomes, const TinfUnidTranspCTeCollection &unidades)
{
    conferir(u"infUnidTransp"_s, unidades);
    // The caller has opened municipality and document, so unit 1 of document 3 in municipality 2
    // has a name ending in 002003001.
    for (int k = 0; k < unidades.Count(); ++k) {
        const TinfUnidTranspCollectionItem &u = unidades[k];
        secaoItem(nomes.infUnidTransp, k + 1);
        s.texto(u"idUnidTransp"_s, u.idUnidTransp);
        s.decimal(u"qtdRat"_s, u.qtdRat);
        s.texto(u"tpUnidTransp"_s, UnidTranspToStr(u.tpUnidTransp));
        // Opened after the unit's own keys; its seals and cargo units are then named under it,
        // with four numbers.
        m_pos.append(k + 1);
        conferir(u"lacUnidTransp"_s, u.lacUnidTransp);
        for (int l = 0; l < u.lacUnidTransp.Count(); ++l) {
            secaoItem(nomes.lacUnidTransp, l + 1);
            s.texto(u"nLacre"_s, u.lacUnidTransp[l].nLacre);
        }
        conferir(u"infUnidCarga"_s, u.infUnidCarga);
        for (int c = 0; c < u.infUnidCarga.Count(); ++c) {
            const TinfUnidCargaCollectionItem &carga = u.infUnidCarga[c];
            secaoItem(nomes.infUnidCarga, c + 1);
            s.texto(u"idUnidCarga"_s, carga.idUnidCarga);
            s.decimal(u"qtdRat"_s, carga.qtdRat);
            s.texto(u"tpUnidCarga"_s, UnidCargaToStr(carga.tpUnidCarga));
            // The deepest level: a cargo unit's seal carries five numbers, for municipality,
            // document, transport unit, cargo unit and seal.
            m_pos.append(c + 1);
            conferir(u"lacUnidCarga"_s, carga.lacUnidCarga);
            for (int l = 0; l < carga.lacUnidCarga.Count(); ++l) {
                secaoItem(nomes.lacUnidCarga, l + 1);
                s.texto(u"nLacre"_s, carga.lacUnidCarga[l].nLacre);
            }
            // Closes the cargo unit before the next one is named; without it the second would
            // appear as a child of the first.
            m_pos.removeLast();
        }
        // Closes the transport unit, which leaves the caller's two levels as they were found.
        m_pos.removeLast();
    }
}

// Writes one CT-e with everything under it. The municipality must be the only open level on entry,
// and it is again on return.
void GeradorMDFeIni::gerarCTe(int d, const TinfCTeCollectionItem &cte)
{
    // The same names serve the dangerous goods and the units, so both groups carry the prefix of
    // this document kind.
    const TNomesCarga nomes = TNomesCarga::DaLista(u"CTe"_s);
    secaoItem(u"infCTe"_s, d);
    s.texto(u"chCTe"_s, cte.chCTe);
    s.texto(u"SegCodBarra"_s, cte.SegCodBarra);
    s.texto(u"indReentrega"_s, cte.indReentrega);
    s.texto(u"indPrestacaoParcial"_s, IndicadorExToStr(cte.indPrestacaoParcial));
    m_pos.append(d);
    gerarPeri(nomes, cte.peri);
    conferir(u"infNFePrestParcial"_s, cte.infNFePrestParcial);
    for (int k = 0; k < cte.infNFePrestParcial.Count(); ++k) {
        secaoItem(u"infNFePrestParcial"_s, k + 1);
        s.texto(u"chNFe"_s, cte.infNFePrestParcial[k].chNFe);
    }
    // The partial delivery is a single section per CT-e and not a list, so its last number is the
    // document's: infEntregaParcial001002 for the second CT-e of municipality 1. The document's
    // level has to be closed before it and opened again for the units.
    m_pos.removeLast();
    secaoItem(u"infEntregaParcial"_s, d);
    s.decimal(u"qtdTotal"_s, cte.infEntregaParcial.qtdTotal);
    s.decimal(u"qtdParcial"_s, cte.infEntregaParcial.qtdParcial);
    m_pos.append(d);
    gerarUnidades(nomes, cte.infUnidTransp);
    m_pos.removeLast();
}

// Goes through the unloading municipalities and, within each, the five kinds of document.
// Numbering starts again at 1 for each kind, and the differing prefixes keep the names apart.
void GeradorMDFeIni::gerarDocumentos()
{
    const TinfMunDescargaCollection &municipios = m.infDoc.infMunDescarga;
    conferir(u"infMunDescarga"_s, municipios);
    for (int i = 0; i < municipios.Count(); ++i) {
        const TinfMunDescargaCollectionItem &mun = municipios[i];
        secaoItem(u"DESC"_s, i + 1);
        s.inteiro(u"cMunDescarga"_s, mun.cMunDescarga);
        s.texto(u"xMunDescarga"_s, mun.xMunDescarga);
        // Set after the DESC section is named, since that one stands at the top level. The
        // assignment replaces the whole list, so each municipality starts from a single open
        // level.
        m_pos = {i + 1};
        conferir(u"infCTe"_s, mun.infCTe);
        for (int d = 0; d < mun.infCTe.Count(); ++d)
            gerarCTe(d + 1, mun.infCTe[d]);
        conferir(u"infCT"_s, mun.infCT);
        for (int d = 0; d < mun.infCT.Count(); ++d) {
            const TinfCTCollectionItem &ct = mun.infCT[d];
            secaoItem(u"infCT"_s, d + 1);
            s.texto(u"nCT"_s, ct.nCT);
            s.inteiro(u"serie"_s, ct.serie);
            s.inteiro(u"subser"_s, ct.subser);
            s.data(u"dEmi"_s, ct.dEmi);
            s.decimal(u"vCarga"_s, ct.vCarga);
            // The document's keys must all be written by now: the units open new sections, and a
            // key written afterwards would land in one of those.
            m_pos.append(d + 1);
            gerarUnidades(TNomesCarga::DaLista(u"CT"_s), ct.infUnidTransp);
            m_pos.removeLast();
        }
        conferir(u"infNFe"_s, mun.infNFe);
        for (int d = 0; d < mun.infNFe.Count(); ++d) {
            const TinfNFeCollectionItem &nfe = mun.infNFe[d];
            secaoItem(u"infNFe"_s, d + 1);
            s.texto(u"chNFe"_s, nfe.chNFe);
            s.texto(u"SegCodBarra"_s, nfe.SegCodBarra);
            s.texto(u"indReentrega"_s, nfe.indReentrega);
            m_pos.append(d + 1);
            // Dangerous goods come before the units, the same order a CT-e uses.
            gerarPeri(TNomesCarga::DaLista(u"NFe"_s), nfe.peri);
            gerarUnidades(TNomesCarga::DaLista(u"NFe"_s), nfe.infUnidTransp);
            m_pos.removeLast();
        }
        conferir(u"infNF"_s, mun.infNF);
        // A paper invoice has transport units but no dangerous goods, so only one of the two
        // shared writers is called.
        for (int d = 0; d < mun.infNF.Count(); ++d) {
            const TinfNFCollectionItem &nf = mun.infNF[d];
            secaoItem(u"infNF"_s, d + 1);
            s.texto(u"CNPJ"_s, nf.CNPJ);
            s.texto(u"UF"_s, nf.UF);
            s.inteiro(u"nNF"_s, nf.nNF);
            s.inteiro(u"serie"_s, nf.serie);
            s.data(u"dEmi"_s, nf.dEmi);
            s.decimal(u"vNF"_s, nf.vNF);
            s.inteiro(u"PIN"_s, nf.PIN);
            m_pos.append(d + 1);
            gerarUnidades(TNomesCarga::DaLista(u"NF"_s), nf.infUnidTransp);
            m_pos.removeLast();
        }
        conferir(u"infMDFeTransp"_s, mun.infMDFeTransp);
        for (int d = 0; d < mun.infMDFeTransp.Count(); ++d) {
            const TinfMDFeTranspCollectionItem &transp = mun.infMDFeTransp[d];
            secaoItem(u"infMDFeTransp"_s, d + 1);
            s.texto(u"chMDFe"_s, transp.chMDFe);
            s.texto(u"indReentrega"_s, transp.indReentrega);
            m_pos.append(d + 1);
            gerarPeri(TNomesCarga::DaLista(u"MDFe"_s), transp.peri);
            gerarUnidades(TNomesCarga::DaLista(u"MDFe"_s), transp.infUnidTransp);
            m_pos.removeLast();
        }
        // Closes the municipality, so that the next DESC section and the insurance sections after
        // the loop are numbered from the top level again.
        m_pos.clear();
    }
}

void GeradorMDFeIni::gerarSeg()
{
    conferir(u"seg"_s, m.seg);
    for (int i = 0; i < m.seg.Count(); ++i) {
        const TSegCollectionItem &seg = m.seg[i];
        secaoItem(u"seg"_s, i + 1);
        s.texto(u"respSeg"_s, RspSegMDFeToStr(seg.respSeg));
        s.texto(u"CNPJCPF"_s, seg.CNPJCPF);
        s.texto(u"xSeg"_s, seg.xSeg);
        s.texto(u"CNPJ"_s, seg.CNPJ);
        s.texto(u"nApol"_s, seg.nApol);
        // Endorsements are numbered inside their insurance: the second of insurance 1 is
        // aver001002.
        m_pos = {i + 1};
        conferir(u"aver"_s, seg.aver);
        for (int a = 0; a < seg.aver.Count(); ++a) {
            secaoItem(u"aver"_s, a + 1);
            s.texto(u"nAver"_s, seg.aver[a].nAver);
        }
        // Needed before the next seg section, which would otherwise take the number of this one
        // into its name.
        m_pos.clear();
    }
}

void GeradorMDFeIni::gerarProdPred()
{
    const TprodPred &p = m.prodPred;
    s.secao(u"prodPred"_s);
    s.texto(u"tpCarga"_s, CargaToStr(p.tpCarga));
    s.texto(u"xProd"_s, p.xProd);
    s.texto(u"cEAN"_s, p.cEAN);
    s.texto(u"NCM"_s, p.NCM);
    // Both places have the same keys, so one body writes them. The pairs hold pointers into the
    // model, which avoids copying, and the two members must share one type for the braced list to
    // compile.
    for (const auto &[nome, local] : {std::pair{u"infLocalCarrega"_s, &p.infLocalCarrega},
                                      std::pair{u"infLocalDescarrega"_s, &p.infLocalDescarrega}}) {
        s.secao(nome);
        s.inteiro(u"CEP"_s, local->CEP);
        // Coordinates are written as real numbers, apart from the decimal form used for amounts
        // and weights.
        s.real(u"latitude"_s, local->latitude);
        s.real(u"longitude"_s, local->longitude);
    }
}

// The totals are the model's stored values. They are not counted again from the documents, so a
// list changed without updating tot shows up as a difference in the text.
void GeradorMDFeIni::gerarTot()
{
    const Ttot &t = m.tot;
    s.secao(u"tot"_s);
    s.inteiro(u"qCTe"_s, t.qCTe);
    s.inteiro(u"qCT"_s, t.qCT);
    s.inteiro(u"qNFe"_s, t.qNFe);
    s.inteiro(u"qNF"_s, t.qNF);
    s.inteiro(u"qMDFe"_s, t.qMDFe);
    s.decimal(u"vCarga"_s, t.vCarga);
    s.decimal(u"qCarga"_s, t.qCarga);
    s.texto(u"cUnid"_s, UnidadeMedidaToStr(t.cUnid));
}

// Writes the closing sections. The manifest's own seals use the default numbering, while autXML
// has a width of its own and so builds its names directly.
void GeradorMDFeIni::gerarFechamento()
{
    conferir(u"lacres"_s, m.lacres);
    for (int i = 0; i < m.lacres.Count(); ++i) {
        secaoItem(u"lacres"_s, i + 1);
        s.texto(u"nLacre"_s, m.lacres[i].nLacre);
    }
    conferir(u"autXML"_s, m.autXML, kLarguraAutXML);
    for (int i = 0; i < m.autXML.Count(); ++i) {
        s.secao(SecaoNumerada(u"autXML"_s, i + 1, kLarguraAutXML));
        s.texto(u"CNPJCPF"_s, m.autXML[i].CNPJCPF);
    }
    // From here on the sections are single ones and are opened even when the model has nothing to
    // put in them.
    s.secao(u"infAdic"_s);
    s.texto(u"infAdFisco"_s, m.infAdic.infAdFisco);
    s.texto(u"infCpl"_s, m.infAdic.infCpl);
    s.secao(u"infRespTec"_s);
    s.texto(u"CNPJ"_s, m.infRespTec.CNPJ);
    s.texto(u"xContato"_s, m.infRespTec.xContato);
    s.texto(u"email"_s, m.infRespTec.email);
    s.texto(u"fone"_s, m.infRespTec.fone);
}

// Always written, with or without a protocol; the import reads it back.
void GeradorMDFeIni::gerarProcMDFe()
{
    const TProcMDFe &p = m.procMDFe;
    s.secao(u"procMDFe"_s);
    s.texto(u"tpAmb"_s, DAZuTipoAmbienteToStr(p.tpAmb));
    s.texto(u"verAplic"_s, p.verAplic);
    // The protocol's key goes out as chMDFe although the member is chDFe, the name shared between
    // document kinds.
    s.texto(u"chMDFe"_s, p.chDFe);
    s.dataHora(u"dhRecbto"_s, p.dhRecbto);
    s.texto(u"nProt"_s, p.nProt);
    s.texto(u"digVal"_s, p.digVal);
    s.inteiro(u"cStat"_s, p.cStat);
    s.texto(u"xMotivo"_s, p.xMotivo);
}

} // namespace

// The key is checked before anything is generated, so an invalid manifest yields an exception and
// no partial text.
QString GerarMDFeIni(const TMDFe &MDFe)
{
    // The Id is stripped of its formatting first, because validation works on the bare key.
    if (!ChaveAcessoValidaNFe(ChaveAcessoSemFormatacao(MDFe.infMDFe.Id)))
        throw EDAZuDFeException(u"MDFe Inconsistente para gerar INI. Chave Inválida."_s);
    // A new generator for each call starts with an empty text and no open level. As a temporary it
    // lives until the result is returned, well within the life of the manifest it refers to.
    return GeradorMDFeIni(MDFe).gerar();
}

} // namespace mdfe
