// TMDFeW: infModal with the road, air, waterway and rail groups.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace mdfe {

using namespace Qt::StringLiterals;

// Writes infModal and, inside it, the one group that matches the manifest's modal: road, air,
// waterway or rail. The road branch is the deepest, passing through gerarInfANTT, gerarValePed and
// gerarInfPag for contracts and payment and through the vehicle methods, which share gerarProp for
// the owner. The methods append to the same Gerador, so the call order is the element order and
// each group must be closed before its sibling opens. The layout version decides where some road
// data sits and which fields exist. Optional groups follow opcional, which looks under the groups
// open at that moment.
void TMDFeW::gerarInfModal()
{
    // The opening text carries the versaoModal attribute, chosen from both the layout and the
    // modal, while the closing call names the bare tag.
    Gerador.wGrupo(u"infModal versaoModal=\""_s + VersaoModalMDFeToStr(VersaoDF, MDFe.Ide.modal) + u'"', u"#0"_s);
    switch (MDFe.Ide.modal) {
    case moRodoviario: gerarRodo(); break;
    case moAereo: gerarAereo(); break;
    case moAquaviario: gerarAquav(); break;
    case moFerroviario: gerarFerrov(); break;
    }
    Gerador.wGrupo(u"/infModal"_s);
}

void TMDFeW::gerarRodo()
{
    const Trodo &rodo = MDFe.rodo;
    Gerador.wGrupo(u"rodo"_s, u"#01"_s);
    if (v3()) {
        const TinfANTT &antt = rodo.infANTT;
        // Any one of the five parts is enough to open infANTT for a manifest built here; a single
        // toll voucher does it even with RNTRC blank.
        if (opcional(u"infANTT"_s, !antt.RNTRC.isEmpty() || antt.infCIOT.Count() > 0 ||
                                       antt.valePed.disp.Count() > 0 || antt.infContratante.Count() > 0 ||
                                       antt.infPag.Count() > 0))
            gerarInfANTT();
    } else {
        Gerador.wCampo(tcStr, u"#02"_s, u"RNTRC"_s, 8, 8, 0, SomenteNumeros(rodo.RNTRC),
                       u"Registro Nacional de Transportadores Rodoviários de Carga"_s);
        Gerador.wCampo(tcStr, u"#03"_s, u"CIOT"_s, 12, 12, 0, rodo.CIOT,
                       u"Código Identificador da Operação de Transporte"_s);
    }
    gerarVeicTracao();
    gerarVeicReboque();
    // At 1.00 the toll vouchers follow the vehicles directly under rodo; at 3.00 they have already
    // gone out inside infANTT.
    if (!v3() && opcional(u"valePed"_s, rodo.valePed.disp.Count() > 0))
        gerarValePed(rodo.valePed);
    Gerador.wCampo(tcStr, u"#45"_s, u"codAgPorto"_s, 1, 16, 0, rodo.codAgPorto, u"Código de Agendamento no Porto"_s);
    // Road seals belong to 3.00 only; at 1.00 a filled lacRodo is neither written nor counted.
    if (v3()) {
        for (const auto *lacre : itens(rodo.lacRodo)) {
            Gerador.wGrupo(u"lacRodo"_s, u"#57"_s);
            Gerador.wCampo(tcStr, u"#58"_s, u"nLacre"_s, 1, 20, 1, lacre->nLacre, u"Número dos Lacres"_s);
            Gerador.wGrupo(u"/lacRodo"_s);
        }
        alertaOcorrencias(u"#57"_s, u"lacRodo"_s, rodo.lacRodo.Count(), 990);
    }
    Gerador.wGrupo(u"/rodo"_s);
}

// Relies on gerarRodo having decided that the group is wanted. Its parts go out in a fixed order:
// RNTRC, CIOTs, toll vouchers, contracting parties, payments.
void TMDFeW::gerarInfANTT()
{
    const TinfANTT &antt = MDFe.rodo.infANTT;
    Gerador.wGrupo(u"infANTT"_s, u"#01"_s);
    Gerador.wCampo(tcStr, u"#02"_s, u"RNTRC"_s, 8, 8, 0, SomenteNumeros(antt.RNTRC),
                   u"Registro Nacional de Transportadores Rodoviários de Carga"_s);
    for (const auto *ciot : itens(antt.infCIOT)) {
        Gerador.wGrupo(u"infCIOT"_s, u"#04"_s);
        Gerador.wCampo(tcStr, u"#05"_s, u"CIOT"_s, 12, 12, 0, ciot->CIOT,
                       u"Código Identificador da Operação de Transporte"_s);
        Gerador.wCampoCNPJCPF(u"#06"_s, u"#07"_s, ciot->CNPJCPF);
        Gerador.wGrupo(u"/infCIOT"_s);
    }
    alertaOcorrencias(u"#04"_s, u"infCIOT"_s, antt.infCIOT.Count(), 990);
    // The vouchers decide, not the vehicle category: categCombVeic set without any disp writes no
    // valePed for a manifest built here.
    if (opcional(u"valePed"_s, antt.valePed.disp.Count() > 0))
        gerarValePed(antt.valePed);
    for (const auto *c : itens(antt.infContratante)) {
        Gerador.wGrupo(u"infContratante"_s, u"#15"_s);
        Gerador.wCampo(tcStr, u"#"_s, u"xNome"_s, 2, 60, 0, c->xNome, u"Razão social ou Nome"_s);
        // A foreign identification takes the place of CNPJ or CPF; when both are filled, only
        // idEstrangeiro is written.
        if (!c->idEstrangeiro.isEmpty())
            Gerador.wCampo(tcStr, u"#"_s, u"idEstrangeiro"_s, 2, 20, 0, c->idEstrangeiro, u"***"_s);
        else
            Gerador.wCampoCNPJCPF(u"#16"_s, u"#17"_s, c->CNPJCPF);
        // Built here, the contract needs both its number and a non-zero value: number 15 with
        // value 0 writes no infContrato.
        if (opcional(u"infContrato"_s,
                     !c->infContrato.NroContrato.isEmpty() && !c->infContrato.vContratoGlobal.isZero())) {
            Gerador.wGrupo(u"infContrato"_s, u"#22"_s);
            Gerador.wCampo(tcStr, u"#23"_s, u"NroContrato"_s, 1, 20, 1, c->infContrato.NroContrato,
                           u"Numero do Contrato do Transportador"_s);
            Gerador.wCampo(tcDe2, u"#24"_s, u"vContratoGlobal"_s, 1, 15, 1, c->infContrato.vContratoGlobal,
                           u"Valor Global do Contrato"_s);
            Gerador.wGrupo(u"/infContrato"_s);
        }
        Gerador.wGrupo(u"/infContratante"_s);
    }
    alertaOcorrencias(u"#15"_s, u"infContratante"_s, antt.infContratante.Count(), 990);
    for (const auto *pag : itens(antt.infPag))
        gerarInfPag(*pag);
    alertaOcorrencias(u"#"_s, u"infPag"_s, antt.infPag.Count(), 990);
    Gerador.wGrupo(u"/infANTT"_s);
}

// Serves both layouts, from infANTT at 3.00 and from rodo at 1.00. The caller must have tested
// opcional first, since this opens the group at once.
void TMDFeW::gerarValePed(const TvalePed &valePed)
{
    Gerador.wGrupo(u"valePed"_s, u"#11"_s);
    for (const auto *d : itens(valePed.disp)) {
        Gerador.wGrupo(u"disp"_s, u"#24"_s);
        Gerador.wCampo(tcStr, u"#25"_s, u"CNPJForn"_s, 14, 14, 1, d->CNPJForn,
                       u"CNPJ da empresa fornecedora do Vale-Pedágio"_s);
        // One model field, CNPJPg, feeds two tags. At 3.00 its length picks the tag: 14 characters
        // give CNPJPg, while 11, or any other length, gives CPFPg. Punctuation counts in that
        // length, so the field has to hold digits alone for a CNPJ to be recognised. At 1.00 the
        // tag is CNPJPg whatever the length.
        if (!v3() || d->CNPJPg.size() == 14)
            Gerador.wCampo(tcStr, u"#26"_s, u"CNPJPg"_s, 14, 14, 0, d->CNPJPg,
                           u"CNPJ do responsável pelo pagamento do Vale-Pedágio"_s);
        else
            Gerador.wCampo(tcStr, u"#26"_s, u"CPFPg"_s, 11, 11, 0, d->CNPJPg,
                           u"CPF do responsável pelo pagamento do Vale-Pedágio"_s);
        Gerador.wCampo(tcStr, u"#27"_s, u"nCompra"_s, 1, 20, 0, d->nCompra, u"Número do comprovante de compra"_s);
        if (v3()) {
            Gerador.wCampo(tcDe2, u"#20"_s, u"vValePed"_s, 1, 15, 1, d->vValePed, u"Valor do Vale-Pedagio"_s);
            Gerador.wCampo(tcStr, u"#"_s, u"tpValePed"_s, 1, 2, 0, TpValePedToStr(d->tpValePed),
                           u"Tipo de Vale Pedágio"_s);
        }
        Gerador.wGrupo(u"/disp"_s);
    }
    alertaOcorrencias(u"#24"_s, u"disp"_s, valePed.disp.Count(), 990);
    // The category belongs to the whole group, so it comes once, after the last disp is closed.
    if (v3())
        Gerador.wCampo(tcStr, u"#"_s, u"categCombVeic"_s, 1, 2, 0, CategCombVeicToStr(valePed.categCombVeic),
                       u"Categoria de Combinação Veicular"_s);
    Gerador.wGrupo(u"/valePed"_s);
}

// Writes one payment: who receives it, its components, the contract value and terms, the
// instalments and at last the bank data. There are two ways out, and both must close infPag.
void TMDFeW::gerarInfPag(const TinfPagCollectionItem &pag)
{
    Gerador.wGrupo(u"infPag"_s, u"#"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xNome"_s, 2, 60, 0, pag.xNome, u"Razão social ou Nome"_s);
    if (!pag.idEstrangeiro.isEmpty())
        Gerador.wCampo(tcStr, u"#"_s, u"idEstrangeiro"_s, 2, 20, 0, pag.idEstrangeiro,
                       u"Identificação do Estrangeiro"_s);
    else
        Gerador.wCampoCNPJCPF(u"#"_s, u"#"_s, pag.CNPJCPF);
    for (const auto *comp : itens(pag.Comp)) {
        Gerador.wGrupo(u"Comp"_s, u"#"_s);
        wCampos(Gerador, CamposComp(), *comp, versaoLayout());
        Gerador.wGrupo(u"/Comp"_s);
    }
    alertaOcorrencias(u"#"_s, u"Comp"_s, pag.Comp.Count(), 990);
    Gerador.wCampo(tcDe2, u"#"_s, u"vContrato"_s, 1, 15, 1, pag.vContrato, u"Valor do Contrato"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"indAltoDesemp"_s, 1, 1, 0, IndAltoDesempToStr(pag.indAltoDesemp));
    Gerador.wCampo(tcStr, u"#"_s, u"indPag"_s, 1, 1, 1, IndPagToStr(pag.indPag), u"Indicador da forma de pagamento"_s);
    Gerador.wCampo(tcDe2, u"#"_s, u"vAdiant"_s, 1, 15, 0, pag.vAdiant, u"Valor do Adiantamento"_s);
    // Built here, the indicator goes out only when it is tiSim; a manifest read passes it on with
    // its value.
    if (lido() || pag.indAntecipaAdiant == tiSim)
        Gerador.wCampo(tcStr, u"#"_s, u"indAntecipaAdiant"_s, 1, 1, 1, IndicadorToStr(pag.indAntecipaAdiant));
    // Instalments count only for payment in terms. With another indPag, entries left in infPrazo
    // are neither written nor counted, and this holds for a manifest read too.
    if (pag.indPag == ipPrazo) {
        for (const auto *prazo : itens(pag.infPrazo)) {
            Gerador.wGrupo(u"infPrazo"_s, u"#"_s);
            // dVenc is the second element of infPrazo, so the table is split at index 1: its first
            // field, the date, then the rest.
            wCampos(Gerador, Trecho(CamposInfPrazo(), 0, 1), *prazo, versaoLayout());
            Gerador.wCampo(tcDat, u"#"_s, u"dVenc"_s, 10, 10, 1, prazo->dVenc, u"Data de vencimento"_s);
            wCampos(Gerador, Trecho(CamposInfPrazo(), 1), *prazo, versaoLayout());
            Gerador.wGrupo(u"/infPrazo"_s);
        }
        alertaOcorrencias(u"#"_s, u"infPrazo"_s, pag.infPrazo.Count(), 990);
    }
    Gerador.wCampo(tcStr, u"#"_s, u"tpAntecip"_s, 1, 1, 0, TpAntecipToStr(pag.tpAntecip),
                   u"Tipo de Permissão de Antecipação das parcelas"_s);
    const TinfBanc &banco = pag.infBanc;
    // With true as the own rule, a manifest built here always writes infBanc, and only one read
    // without it takes this exit. infPag is closed here because the return skips the closing at
    // the end.
    if (!opcional(u"infBanc"_s, true)) {
        Gerador.wGrupo(u"/infPag"_s);
        return;
    }
    Gerador.wGrupo(u"infBanc"_s, u"#"_s);
    // The three ways to pay exclude each other, in this order: PIX, then CNPJIPEF, then bank and
    // branch. A PIX key hides the other data even when it is filled. With all of it blank the bank
    // and branch fields are still sent to the field writer, so the lack does not pass in silence.
    if (!banco.PIX.isEmpty())
        Gerador.wCampo(tcStr, u"#"_s, u"PIX"_s, 2, 60, 1, banco.PIX, u"Chave PIX"_s);
    else if (!banco.CNPJIPEF.isEmpty())
        Gerador.wCampo(tcStr, u"#"_s, u"CNPJIPEF"_s, 14, 14, 1, banco.CNPJIPEF,
                       u"CNPJ da Instituição de pagamento Eletrônico do Frete"_s);
    else {
        Gerador.wCampo(tcStr, u"#"_s, u"codBanco"_s, 3, 5, 1, banco.codBanco, u"Código do Banco"_s);
        Gerador.wCampo(tcStr, u"#"_s, u"codAgencia"_s, 1, 10, 1, banco.codAgencia, u"Código da Agência"_s);
    }
    Gerador.wGrupo(u"/infBanc"_s);
    Gerador.wGrupo(u"/infPag"_s);
}

// A manifest built here always has a traction vehicle group, even with blank data; only one read
// without it leaves it out. The drivers come after the owner and before the wheel and body types.
void TMDFeW::gerarVeicTracao()
{
    const TveicTracao &v = MDFe.rodo.veicTracao;
    if (!opcional(u"veicTracao"_s, true))
        return;
    Gerador.wGrupo(u"veicTracao"_s, u"#04"_s);
    wCampos(Gerador, CamposVeicTracao(), v, versaoLayout());
    // The false selects the traction vehicle's own field IDs, #10 to #17. It must run while
    // veicTracao is open, because the owner's presence is looked up there.
    gerarProp(v.prop, false);
    for (const auto *condutor : itens(v.condutor)) {
        Gerador.wGrupo(u"condutor"_s, u"#18"_s);
        wCampos(Gerador, CamposCondutor(), *condutor, versaoLayout());
        Gerador.wGrupo(u"/condutor"_s);
    }
    alertaOcorrencias(u"#18"_s, u"condutor"_s, v.condutor.Count(), 10);
    Gerador.wCampo(tcStr, u"#21"_s, u"tpRod"_s, 2, 2, 1, TipoRodadoToStr(v.tpRod), u"Tipo de Rodado"_s);
    Gerador.wCampo(tcStr, u"#22"_s, u"tpCar"_s, 2, 2, 1, TipoCarroceriaToStr(v.tpCar), u"Tipo de Carroceria"_s);
    Gerador.wCampo(tcStr, u"#23"_s, u"UF"_s, 2, 2, 0, v.UF, u"Sigla da UF"_s);
    // The state is optional here, so an empty one raises no invalid alert; a filled but unknown
    // one is written and also gets the alert.
    if (!v.UF.isEmpty() && !UFValida(v.UF))
        alertaInvalido(u"#23"_s, u"UF"_s, u"Sigla da UF"_s);
    Gerador.wGrupo(u"/veicTracao"_s);
}

// Each trailer repeats the vehicle's pattern of fields, owner, body type and state. No trailer
// writes nothing, and the count is compared with 3 after all of them are written.
void TMDFeW::gerarVeicReboque()
{
    const TveicReboqueCollection &reboques = MDFe.rodo.veicReboque;
    for (const auto *r : itens(reboques)) {
        Gerador.wGrupo(u"veicReboque"_s, u"#24"_s);
        wCampos(Gerador, CamposVeicReboque(), *r, versaoLayout());
        gerarProp(r->prop, true);
        Gerador.wCampo(tcStr, u"#38"_s, u"tpCar"_s, 2, 2, 1, TipoCarroceriaToStr(r->tpCar), u"Tipo de Carroceria"_s);
        Gerador.wCampo(tcStr, u"#39"_s, u"UF"_s, 2, 2, 0, r->UF, u"Sigla da UF"_s);
        if (!r->UF.isEmpty() && !UFValida(r->UF))
            alertaInvalido(u"#39"_s, u"UF"_s, u"Sigla da UF"_s);
        Gerador.wGrupo(u"/veicReboque"_s);
    }
    alertaOcorrencias(u"#15"_s, u"veicReboque"_s, reboques.Count(), 3);
}

// Common to the traction vehicle and the trailers. Built here, the group needs a CNPJ or CPF, an
// RNTRC or a name; an owner with only the state or the IE filled is left out.
void TMDFeW::gerarProp(const Tprop &prop, bool reboque)
{
    if (!opcional(u"prop"_s, !prop.CNPJCPF.isEmpty() || !prop.RNTRC.isEmpty() || !prop.xNome.isEmpty()))
        return;
    // The trailer's owner has the traction vehicle's IDs moved by twenty.
    const auto id = [reboque](int n) { return u'#' + QString::number(reboque ? n + 20 : n); };
    // With the shift, the same owner group is #10 under the traction vehicle and #30 under a
    // trailer, and its state is #16 or #36, so an alert tells which kind of vehicle it comes from.
    Gerador.wGrupo(u"prop"_s, id(10));
    Gerador.wCampoCNPJCPF(id(11), id(12), prop.CNPJCPF);
    Gerador.wCampo(tcStr, id(13), u"RNTRC"_s, 8, 8, 1, SomenteNumeros(prop.RNTRC),
                   u"Registro Nacional de Transportadores Rodoviários de Carga"_s);
    Gerador.wCampo(tcStr, id(14), u"xNome"_s, 2, 60, 1, prop.xNome, u"Razão social ou Nome"_s);
    // ISENTO has no digits, so the filter below would turn it into an empty text; it is written as
    // it is, and the minimum length of 0 lets an empty IE through. Another value keeps its digits
    // only: 123.456.789 becomes 123456789. The comparison is exact, capitals included.
    if (prop.IE == u"ISENTO" || prop.IE.isEmpty())
        Gerador.wCampo(tcStr, id(15), u"IE"_s, 0, 14, 1, prop.IE, u"Inscrição Estadual"_s);
    else
        Gerador.wCampo(tcStr, id(15), u"IE"_s, 2, 14, 1, SomenteNumeros(prop.IE), u"Inscrição Estadual"_s);
    Gerador.wCampo(tcStr, id(16), u"UF"_s, 2, 2, 1, prop.UF, u"Sigla da UF"_s);
    // Unlike the vehicle's state, the owner's is checked even when empty, since it is required
    // once the group exists.
    if (!UFValida(prop.UF))
        alertaInvalido(id(16), u"UF"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcStr, id(17), u"tpProp"_s, 1, 1, 1, TipoProprietarioToStr(prop.tpProp), u"Tipo de Proprietário"_s);
    Gerador.wGrupo(u"/prop"_s);
}

// The flight date is written apart from the table because it needs the date type, and it closes
// the group.
void TMDFeW::gerarAereo()
{
    Gerador.wGrupo(u"aereo"_s, u"#01"_s);
    wCampos(Gerador, CamposAereo(), MDFe.aereo, versaoLayout());
    Gerador.wCampo(tcDat, u"#07"_s, u"dVoo"_s, 10, 10, 0, MDFe.aereo.dVoo, u"Data do Vôo"_s);
    Gerador.wGrupo(u"/aereo"_s);
}

// Lists follow the ship's fields in a fixed order: loading terminals, unloading terminals, convoy
// vessels, empty cargo units and, at 3.00, empty transport units. An empty list leaves no trace,
// and each limit is checked once its list is written.
void TMDFeW::gerarAquav()
{
    const Taquav &a = MDFe.aquav;
    Gerador.wGrupo(u"aquav"_s, u"#01"_s);
    wCampos(Gerador, CamposAquav(), a, versaoLayout());
    for (const auto *t : itens(a.infTermCarreg)) {
        Gerador.wGrupo(u"infTermCarreg"_s, u"#12"_s);
        Gerador.wCampo(tcStr, u"#13"_s, u"cTermCarreg"_s, 1, 8, 1, t->cTermCarreg, u"Código do Terminal de Carregamento"_s);
        Gerador.wCampo(tcStr, u"#13"_s, u"xTermCarreg"_s, 1, 60, 1, t->xTermCarreg, u"Nome do Terminal de Carregamento"_s);
        Gerador.wGrupo(u"/infTermCarreg"_s);
    }
    alertaOcorrencias(u"#12"_s, u"infTermCarreg"_s, a.infTermCarreg.Count(), 5);
    for (const auto *t : itens(a.infTermDescarreg)) {
        Gerador.wGrupo(u"infTermDescarreg"_s, u"#14"_s);
        Gerador.wCampo(tcStr, u"#15"_s, u"cTermDescarreg"_s, 1, 8, 1, t->cTermDescarreg,
                       u"Código do Terminal de Descarregamento"_s);
        Gerador.wCampo(tcStr, u"#15"_s, u"xTermDescarreg"_s, 1, 60, 1, t->xTermDescarreg,
                       u"Nome do Terminal de Descarregamento"_s);
        Gerador.wGrupo(u"/infTermDescarreg"_s);
    }
    alertaOcorrencias(u"#14"_s, u"infTermDescarreg"_s, a.infTermDescarreg.Count(), 5);
    for (const auto *e : itens(a.infEmbComb)) {
        Gerador.wGrupo(u"infEmbComb"_s, u"#16"_s);
        Gerador.wCampo(tcStr, u"#17"_s, u"cEmbComb"_s, 1, 10, 1, e->cEmbComb, u"Código da Embarcação do comboio"_s);
        // The barge name exists from 3.00; at 1.00 the convoy entry holds the vessel code alone.
        if (v3())
            Gerador.wCampo(tcStr, u"#18"_s, u"xBalsa"_s, 1, 60, 1, e->xBalsa, u"Identificador da Balsa"_s);
        Gerador.wGrupo(u"/infEmbComb"_s);
    }
    alertaOcorrencias(u"#16"_s, u"infEmbComb"_s, a.infEmbComb.Count(), 30);
    for (const auto *u : itens(a.infUnidCargaVazia)) {
        Gerador.wGrupo(u"infUnidCargaVazia"_s, u"#19"_s);
        Gerador.wCampo(tcStr, u"#020"_s, u"idUnidCargaVazia"_s, 1, 20, 1, u->idUnidCargaVazia,
                       u"Identificação da Unidade de Carga"_s);
        Gerador.wCampo(tcStr, u"#021"_s, u"tpUnidCargaVazia"_s, 1, 1, 1, UnidCargaToStr(u->tpUnidCargaVazia),
                       u"Tipo de Unidade de Carga"_s);
        Gerador.wGrupo(u"/infUnidCargaVazia"_s);
    }
    alertaOcorrencias(u"#19"_s, u"infUnidCargaVazia"_s, a.infUnidCargaVazia.Count(), 999, {}, u"999"_s);
    // At 1.00 empty transport units are skipped together with their limit check, so they raise no
    // alert.
    if (v3()) {
        for (const auto *u : itens(a.infUnidTranspVazia)) {
            Gerador.wGrupo(u"infUnidTranspVazia"_s, u"#22"_s);
            Gerador.wCampo(tcStr, u"#023"_s, u"idUnidTranspVazia"_s, 1, 20, 1, u->idUnidTranspVazia,
                           u"Identificação da Unidade de Transporte"_s);
            Gerador.wCampo(tcStr, u"#024"_s, u"tpUnidTranspVazia"_s, 1, 1, 1, UnidTranspToStr(u->tpUnidTranspVazia),
                           u"Tipo de Unidade de Transporte"_s);
            Gerador.wGrupo(u"/infUnidTranspVazia"_s);
        }
        alertaOcorrencias(u"#22"_s, u"infUnidTranspVazia"_s, a.infUnidTranspVazia.Count(), 999);
    }
    Gerador.wGrupo(u"/aquav"_s);
}

// The train and its wagons are siblings: trem is closed before the first vag opens, both directly
// under ferrov.
void TMDFeW::gerarFerrov()
{
    const Tferrov &f = MDFe.ferrov;
    Gerador.wGrupo(u"ferrov"_s, u"#01"_s);
    Gerador.wGrupo(u"trem"_s, u"#02"_s);
    wCampos(Gerador, Trecho(CamposTrem(), 0, 1), f, versaoLayout());
    // dhTrem is the second element of trem, hence the table split at index 1. It is passed as not
    // required, so a zero date is left out without an alert.
    wDataHora(u"#04"_s, u"dhTrem"_s, f.dhTrem, false, u"Data e Hora de liberação do Trem na origem"_s);
    wCampos(Gerador, Trecho(CamposTrem(), 1), f, versaoLayout());
    Gerador.wGrupo(u"/trem"_s);
    // The wagon's weights and type came with version 3 and go with any number from 3 on.
    for (const auto *vag : itens(f.vag)) {
        Gerador.wGrupo(u"vag"_s, u"#08"_s);
        // Takes the version number held by the manifest, where the other tables get
        // versaoLayout(), which can only be 3 or 1. Swapping one for the other could change which
        // wagon fields go out.
        wCampos(Gerador, CamposVag(), *vag, MDFe.infMDFe.versao);
        Gerador.wGrupo(u"/vag"_s);
    }
    alertaOcorrencias(u"#08"_s, u"vag"_s, f.vag.Count(), 990);
    Gerador.wGrupo(u"/ferrov"_s);
}

} // namespace mdfe
