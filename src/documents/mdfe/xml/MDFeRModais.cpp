// TMDFeR: infModal with the road, air, waterway and rail groups, each read when it is there,
// whatever the manifest's modal says.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "documents/mdfe/xml/MDFeR.h"

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

// Each of the four calls looks for its own group at level 2 and returns without touching the model
// when it is not there, so their order here does not matter.
void TMDFeR::lerInfModal()
{
    if (!grupo(1, u"infModal"_s))
        return;
    lerRodo();
    lerAereo();
    lerAquav();
    lerFerrov();
}

void TMDFeR::lerRodo()
{
    if (!grupo(2, u"rodo"_s))
        return;
    Trodo &rodo = MDFe.rodo;
    // The carrier's registration only when it comes before the owner's: an owner's is never the
    // carrier's.
    rodo.RNTRC = Leitor.rCampo(tcStr, u"RNTRC"_s, u"prop"_s).toString();
    // Read while rodo is still the current group; the calls below make its children current.
    rodo.CIOT = texto(u"CIOT"_s);
    rodo.codAgPorto = texto(u"codAgPorto"_s);
    // At 3.00 the payment codes, toll vouchers, contractors and payments are gathered under
    // infANTT, and lerInfANTT relies on this call having made it the current group.
    if (v3() && grupo(3, u"infANTT"_s))
        lerInfANTT();
    lerVeicTracao();
    lerVeicReboque();
    rodo.lacRodo.Clear();
    for (int i = 1; grupo(3, u"lacRodo"_s, i); ++i)
        rodo.lacRodo.New()->nLacre = texto(u"nLacre"_s);
    // Before 3.00 the toll voucher is a direct child of rodo, at level 3, and fills rodo.valePed.
    // From 3.00 on it lies one level deeper and lerInfANTT stores it in infANTT.valePed instead.
    if (!v3() && grupo(3, u"valePed"_s)) {
        rodo.valePed.disp.Clear();
        for (int i = 1; grupo(4, u"disp"_s, i); ++i) {
            TdispCollectionItem &d = *rodo.valePed.disp.New();
            d.CNPJForn = texto(u"CNPJForn"_s);
            d.CNPJPg = texto(u"CNPJPg"_s);
            d.nCompra = texto(u"nCompra"_s);
        }
    }
}

// Expects infANTT to be the current group at level 3. Its own RNTRC is read first, because each
// list below replaces the current group.
void TMDFeR::lerInfANTT()
{
    TinfANTT &antt = MDFe.rodo.infANTT;
    antt.RNTRC = texto(u"RNTRC"_s);
    antt.infCIOT.Clear();
    for (int i = 1; grupo(4, u"infCIOT"_s, i); ++i) {
        TinfCIOTCollectionItem &ciot = *antt.infCIOT.New();
        ciot.CIOT = texto(u"CIOT"_s);
        ciot.CNPJCPF = Leitor.rCampoCNPJCPF();
    }
    if (grupo(4, u"valePed"_s)) {
        // Belongs to valePed itself, so it is read before the loop enters the first disp.
        antt.valePed.categCombVeic = codigo(StrToCategCombVeic, u"categCombVeic"_s);
        antt.valePed.disp.Clear();
        for (int i = 1; grupo(5, u"disp"_s, i); ++i) {
            TdispCollectionItem &d = *antt.valePed.disp.New();
            d.CNPJForn = texto(u"CNPJForn"_s);
            d.CNPJPg = texto(u"CNPJPg"_s);
            // The model has one field for the payer's document: a CPF goes into CNPJPg when no
            // CNPJ was given.
            if (d.CNPJPg.isEmpty())
                d.CNPJPg = texto(u"CPFPg"_s);
            d.nCompra = texto(u"nCompra"_s);
            d.vValePed = moeda(u"vValePed"_s);
            d.tpValePed = codigo(StrToTpValePed, u"tpValePed"_s);
        }
    }
    antt.infContratante.Clear();
    for (int i = 1; grupo(4, u"infContratante"_s, i); ++i) {
        TinfContratanteCollectionItem &c = *antt.infContratante.New();
        c.xNome = texto(u"xNome"_s);
        c.idEstrangeiro = texto(u"idEstrangeiro"_s);
        // A foreign identifier takes the place of the CNPJ or CPF; when there is one, CNPJCPF is
        // not read and stays as created.
        if (c.idEstrangeiro.isEmpty())
            c.CNPJCPF = Leitor.rCampoCNPJCPF();
        // infContrato is not entered as a group: its two fields are looked up from infContratante
        // and come back empty and 0 when the contract is absent.
        c.infContrato.NroContrato = texto(u"NroContrato"_s);
        c.infContrato.vContratoGlobal = moeda(u"vContratoGlobal"_s);
    }
    // The clearing belongs here and not in lerInfPag, which appends one payment per call and would
    // otherwise drop the ones before it.
    antt.infPag.Clear();
    for (int i = 1; grupo(4, u"infPag"_s, i); ++i)
        lerInfPag();
}

// Expects the infPag occurrence found by lerInfANTT to be the current group, and adds the item for
// it.
void TMDFeR::lerInfPag()
{
    TinfPagCollectionItem &pag = *MDFe.rodo.infANTT.infPag.New();
    // The payment's own fields first: its lists and its bank group become the current group.
    pag.xNome = texto(u"xNome"_s);
    pag.idEstrangeiro = texto(u"idEstrangeiro"_s);
    if (pag.idEstrangeiro.isEmpty())
        pag.CNPJCPF = Leitor.rCampoCNPJCPF();
    pag.vContrato = moeda(u"vContrato"_s);
    pag.indAltoDesemp = codigo(StrToIndAltoDesemp, u"indAltoDesemp"_s);
    // Decides further down whether the instalments are read, so it has to be known before them.
    pag.indPag = codigo(StrToIndPag, u"indPag"_s);
    pag.vAdiant = moeda(u"vAdiant"_s);
    // Converted only when the element has text, so that an absent one leaves the model's initial
    // value instead of whatever the conversion makes of an empty text.
    if (!texto(u"indAntecipaAdiant"_s).isEmpty())
        pag.indAntecipaAdiant = codigo(StrToIndicador, u"indAntecipaAdiant"_s);
    pag.tpAntecip = codigo(StrToTpAntecip, u"tpAntecip"_s);
    for (int i = 1; grupo(5, u"Comp"_s, i); ++i)
        campos(CamposComp(), *pag.Comp.New());
    // Instalments belong to a payment in instalments only.
    if (pag.indPag == ipPrazo)
        for (int i = 1; grupo(5, u"infPrazo"_s, i); ++i) {
            TInfPrazoCollectionItem &prazo = *pag.infPrazo.New();
            campos(CamposInfPrazo(), prazo);
            prazo.dVenc = data(u"dVenc"_s);
        }
    if (grupo(5, u"infBanc"_s)) {
        TinfBanc &banco = pag.infBanc;
        banco.PIX = texto(u"PIX"_s);
        if (banco.PIX.isEmpty())
            banco.CNPJIPEF = texto(u"CNPJIPEF"_s);
        // The three ways to name the account exclude one another, in the order PIX, CNPJIPEF, bank
        // and branch. With a PIX key present, a codBanco in the same group is not read.
        if (banco.PIX.isEmpty() && banco.CNPJIPEF.isEmpty()) {
            banco.codBanco = texto(u"codBanco"_s);
            banco.codAgencia = texto(u"codAgencia"_s);
        }
    }
}

// Used for the traction vehicle and for the trailers. A vehicle without an owner group leaves prop
// untouched.
void TMDFeR::lerProp(int nivel, Tprop &prop)
{
    if (!grupo(nivel, u"prop"_s))
        return;
    prop.CNPJCPF = Leitor.rCampoCNPJCPF();
    prop.RNTRC = texto(u"RNTRC"_s);
    prop.xNome = texto(u"xNome"_s);
    prop.IE = texto(u"IE"_s);
    prop.UF = texto(u"UF"_s);
    prop.tpProp = codigo(StrToTipoProprietario, u"tpProp"_s);
}

void TMDFeR::lerVeicTracao()
{
    // Older manifests call the traction vehicle veicPrincipal.
    QString tag = u"veicTracao"_s;
    // tag remembers which of the two names was found, because textoProprio has to look the same
    // element up again for the state.
    if (!grupo(3, tag)) {
        tag = u"veicPrincipal"_s;
        if (!grupo(3, tag))
            return;
    }
    TveicTracao &v = MDFe.rodo.veicTracao;
    campos(CamposVeicTracao(), v);
    v.tpRod = codigo(StrToTipoRodado, u"tpRod"_s);
    v.tpCar = codigo(StrToTipoCarroceria, u"tpCar"_s);
    // The vehicle's own state, not its owner's (which comes first in the group).
    v.UF = textoProprio(3, tag, 1, u"UF"_s, u"prop"_s);
    // Comes after the vehicle's own fields, since the owner becomes the current group.
    lerProp(4, v.prop);
    v.condutor.Clear();
    for (int i = 1; grupo(4, u"condutor"_s, i); ++i)
        campos(CamposCondutor(), *v.condutor.New());
}

void TMDFeR::lerVeicReboque()
{
    TveicReboqueCollection &reboques = MDFe.rodo.veicReboque;
    reboques.Clear();
    for (int i = 1; grupo(3, u"veicReboque"_s, i); ++i) {
        TveicReboqueCollectionItem &r = *reboques.New();
        campos(CamposVeicReboque(), r);
        r.tpCar = codigo(StrToTipoCarroceria, u"tpCar"_s);
        // The occurrence number goes along so that the state is taken from this trailer: for the
        // third one, i is 3.
        r.UF = textoProprio(3, u"veicReboque"_s, i, u"UF"_s, u"prop"_s);
        lerProp(4, r.prop);
    }
}

void TMDFeR::lerAereo()
{
    if (!grupo(2, u"aereo"_s))
        return;
    campos(CamposAereo(), MDFe.aereo);
    // Read apart from the field table because it needs the date conversion, which gives a null
    // date when the element is absent.
    MDFe.aereo.dVoo = data(u"dVoo"_s);
}

void TMDFeR::lerAquav()
{
    if (!grupo(2, u"aquav"_s))
        return;
    Taquav &a = MDFe.aquav;
    // The vessel's own fields are read first, while aquav is the current group. Each of the five
    // lists that follow is emptied even when the manifest has none of its elements, so nothing
    // from an earlier reading survives.
    campos(CamposAquav(), a);
    a.infTermCarreg.Clear();
    for (int i = 1; grupo(3, u"infTermCarreg"_s, i); ++i) {
        TinfTermCarregCollectionItem &t = *a.infTermCarreg.New();
        t.cTermCarreg = texto(u"cTermCarreg"_s);
        t.xTermCarreg = texto(u"xTermCarreg"_s);
    }
    a.infTermDescarreg.Clear();
    for (int i = 1; grupo(3, u"infTermDescarreg"_s, i); ++i) {
        TinfTermDescarregCollectionItem &t = *a.infTermDescarreg.New();
        t.cTermDescarreg = texto(u"cTermDescarreg"_s);
        t.xTermDescarreg = texto(u"xTermDescarreg"_s);
    }
    a.infEmbComb.Clear();
    for (int i = 1; grupo(3, u"infEmbComb"_s, i); ++i) {
        TinfEmbCombCollectionItem &e = *a.infEmbComb.New();
        e.cEmbComb = texto(u"cEmbComb"_s);
        e.xBalsa = texto(u"xBalsa"_s);
    }
    a.infUnidCargaVazia.Clear();
    for (int i = 1; grupo(3, u"infUnidCargaVazia"_s, i); ++i) {
        TinfUnidCargaVaziaCollectionItem &u = *a.infUnidCargaVazia.New();
        u.idUnidCargaVazia = texto(u"idUnidCargaVazia"_s);
        u.tpUnidCargaVazia = codigo(StrToUnidCarga, u"tpUnidCargaVazia"_s);
    }
    a.infUnidTranspVazia.Clear();
    for (int i = 1; grupo(3, u"infUnidTranspVazia"_s, i); ++i) {
        TinfUnidTranspVaziaCollectionItem &u = *a.infUnidTranspVazia.New();
        u.idUnidTranspVazia = texto(u"idUnidTranspVazia"_s);
        u.tpUnidTranspVazia = codigo(StrToUnidTransp, u"tpUnidTranspVazia"_s);
    }
}

void TMDFeR::lerFerrov()
{
    if (!grupo(2, u"ferrov"_s))
        return;
    Tferrov &f = MDFe.ferrov;
    if (grupo(3, u"trem"_s)) {
        // The train has no object of its own in the model: its fields go straight into the Tferrov
        // that also holds the wagons.
        campos(CamposTrem(), f);
        // dataHora keeps the offset aside for this tag, which is what lets the writer give the
        // time back with the same zone.
        f.dhTrem = dataHora(u"dhTrem"_s);
    }
    // Wagons are siblings of trem, so they are read whether or not a train group was found.
    f.vag.Clear();
    for (int i = 1; grupo(3, u"vag"_s, i); ++i)
        campos(CamposVag(), *f.vag.New());
}

} // namespace mdfe
