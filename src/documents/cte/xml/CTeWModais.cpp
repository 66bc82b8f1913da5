// TCTeW: the infModal group and its modes by layout version: road (and the CT-e OS's road), air,
// waterway, rail, pipeline and multimodal.
#include "documents/cte/xml/CTeW.h"

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// The text goes through TrimFiscal before the test, so a value made up of nothing but what that
// trims away counts as not filled.
bool preenchido(const QString &t)
{
    return !TrimFiscal(t).isEmpty();
}

// Both forms of the RNTRC field in gerarRNTRC, the exempt one and the numbered one, carry this
// same description.
const QString kRNTRC = u"Registro Nacional de Transportadores Rodoviários de Carga"_s;

} // namespace

// The attribute travels inside the group name handed to wGrupo, which is why gerarInfModal closes
// with a plain /infModal and not with this text. The number depends on the layout version and on
// the mode together, so it cannot be a constant per layout.
QString TCTeW::aberturaInfModal() const
{
    return u"infModal versaoModal=\""_s + VersaoModalToStr(VersaoDF, CTe.ide.modal) + u'"';
}

// Opens the group, lets the mode in ide.modal pick one writer, and closes it. Each writer opens
// and closes its own inner group, so a new mode needs a case here and a balanced pair of wGrupo
// calls there. A value that matches no case leaves infModal with nothing inside. Whether the group
// belongs in the document at all is settled earlier, in gerarInfCTeNorm.
void TCTeW::gerarInfModal()
{
    TInfCTeNorm &norm = CTe.infCTeNorm;
    Gerador.wGrupo(aberturaInfModal(), u"#366"_s);
    switch (CTe.ide.modal) {
    case mdRodoviario:
        // Road is the one mode with two shapes: the CT-e OS writes rodoOS from its own part of the
        // model, any other document model writes rodo.
        if (ModeloDF == moCTeOS)
            gerarRodoOS();
        else
            gerarRodo(norm.rodo);
        break;
    case mdAereo:
        gerarAereo(norm.aereo);
        break;
    case mdAquaviario:
        gerarAquav(norm.aquav);
        break;
    case mdFerroviario:
        gerarFerrov();
        break;
    case mdDutoviario:
        gerarDuto();
        break;
    case mdMultimodal:
        gerarMultimodal();
        break;
    }
    Gerador.wGrupo(u"/infModal"_s);
}

// The registration has two accepted shapes: the word ISENTO, exactly 6 characters, or the number,
// exactly 8 digits. Punctuation is dropped from the number, so 12.345.678 goes out as 12345678.
// The exempt word has to be caught first, because reducing it to digits would leave nothing.
void TCTeW::gerarRNTRC(const QString &id, const QString &RNTRC)
{
    if (TrimFiscal(RNTRC) == u"ISENTO")
        Gerador.wCampo(tcStr, id, u"RNTRC"_s, 6, 6, 1, u"ISENTO"_s, kRNTRC);
    else
        Gerador.wCampo(tcStr, id, u"RNTRC"_s, 8, 8, 1, SomenteNumeros(RNTRC), kRNTRC);
}

// Writes the road group in the order the layout wants its elements; moving a call here moves the
// element in the XML. The newer layout keeps just the RNTRC and the collection orders, while the
// older one goes on with toll vouchers, vehicles, seals and drivers.
void TCTeW::gerarRodo(const TRodo &rodo)
{
    Gerador.wGrupo(u"rodo"_s, u"#01"_s);
    gerarRNTRC(u"#02"_s, rodo.RNTRC);
    // This branch leaves early, so it has to close rodo itself; the closing call at the end of the
    // method serves the older layout.
    if (v3()) {
        gerarOcc(rodo.occ);
        Gerador.wGrupo(u"/rodo"_s);
        return;
    }
    campos(CamposRodo2(), rodo);
    gerarOcc(rodo.occ);
    gerarGrupos(rodo.valePed, u"valePed"_s, u"#16"_s, CamposValePed(), 990, u"Valor do Vale-Pedagio"_s);
    // Vehicles and drivers belong to a full-load transport only.
    const bool lotacao = rodo.lota == ltSim;
    if (lotacao)
        gerarVeic(rodo.veic);
    gerarLacres(rodo.lacRodo, u"lacRodo"_s, u"#41"_s, u"#42"_s, 990, u"Grupo de lacres"_s);
    // The full-load test is made a second time because the seals, which do not depend on it, stand
    // between the vehicles and the drivers.
    if (lotacao)
        gerarGrupos(rodo.moto, u"moto"_s, u"#43"_s, CamposMoto(), 990, u"Motoristas"_s);
    Gerador.wGrupo(u"/rodo"_s);
}

// Serves both road layouts. The loop does not stop at the limit: with 11 orders it goes through
// all 11, and then alertaOcorrencias is handed the count of 11 against the maximum of 10. The
// count is that of the whole list, rows passed over by opcional included.
void TCTeW::gerarOcc(const TOccCollection &lista)
{
    for (const auto *occ : itens(lista)) {
        if (!opcional(u"occ"_s, true))
            continue;
        const TEmiOCC &emissor = occ->emiOcc;
        Gerador.wGrupo(u"occ"_s, u"#06"_s);
        campos(CamposOcc(), *occ);
        Gerador.wGrupo(u"emiOcc"_s, u"#10"_s);
        Gerador.wCampoCNPJ(u"#11"_s, emissor.CNPJ, 1058, true);
        Gerador.wCampo(tcStr, u"#12"_s, u"cInt"_s, 1, 10, 0, emissor.cInt, u"Código interno do emitente"_s);
        Gerador.wCampo(tcStr, u"#13"_s, u"IE"_s, 2, 14, 1, SomenteNumeros(emissor.IE), u"Inscrição Estadual"_s);
        // The check sees the same digits that were written, together with the issuer's state. It
        // comes after the field and only raises an alert, so the value stays in the XML either
        // way.
        if (Opcoes.ValidarInscricoes && !IEValida(SomenteNumeros(emissor.IE), emissor.UF))
            alertaInvalido(u"#13"_s, u"IE"_s, u"Inscrição Estadual"_s);
        gerarUF(u"#14"_s, emissor.UF);
        Gerador.wCampo(tcStr, u"#15"_s, u"fone"_s, 7, 12, 0, SomenteNumeros(emissor.fone), u"Telefone"_s);
        Gerador.wGrupo(u"/emiOcc"_s);
        Gerador.wGrupo(u"/occ"_s);
    }
    alertaOcorrencias(u"#06"_s, u"occ"_s, lista.Count(), 10, u"Ordens de Coleta associados"_s);
}

// Reached from the older road layout, for a full load. Each vehicle carries its own fields, its
// state and, when there is one, its owner; the limit handed to the count check is 4 vehicles.
void TCTeW::gerarVeic(const TVeicCollection &lista)
{
    for (const auto *veiculo : itens(lista)) {
        if (!opcional(u"veic"_s, true))
            continue;
        Gerador.wGrupo(u"veic"_s, u"#21"_s);
        campos(CamposVeic(), *veiculo);
        gerarUF(u"#32"_s, veiculo->UF);
        const TProp &prop = veiculo->Prop;
        // A document number, an RNTRC or a name is enough to make an owner. The owner's IE, state
        // and kind do not count, so a row with nothing but a default kind asks for no prop group.
        if (opcional(u"prop"_s, preenchido(prop.CNPJCPF) || preenchido(prop.RNTRC) || preenchido(prop.xNome))) {
            Gerador.wGrupo(u"prop"_s, u"#33"_s);
            Gerador.wCampoCNPJCPF(u"#34"_s, u"#35"_s, prop.CNPJCPF);
            gerarRNTRC(u"#36"_s, prop.RNTRC);
            // Starting from 37, the name gets #37, the IE #38, the state #39 and the kind #40,
            // which follow on from the RNTRC's #36.
            gerarDadosProprietario(37, prop.xNome, prop.IE, prop.UF, prop.tpProp);
            Gerador.wGrupo(u"/prop"_s);
        }
        Gerador.wGrupo(u"/veic"_s);
    }
    alertaOcorrencias(u"#21"_s, u"veic"_s, lista.Count(), 4, u"Veiculos"_s);
}

// The owner's name, IE (when filled), UF and kind, numbered from the name's ID on.
void TCTeW::gerarDadosProprietario(int primeiroId, const QString &xNome, const QString &IE, const QString &UF,
                                   TpcteProp tpProp)
{
    // Pads to two digits, so a start of 7 with an offset of 2 would give #09, and a start of 12
    // with an offset of 3 gives #15. The offsets are fixed per field: when the IE is skipped, the
    // state still uses offset 2 and the numbers do not close up.
    const auto id = [primeiroId](int i) { return u'#' + QString::number(primeiroId + i).rightJustified(2, u'0'); };
    Gerador.wCampo(tcStr, id(0), u"xNome"_s, 2, 60, 1, xNome, u"Razão social ou Nome"_s);
    // gerarIEExigida writes the field as a required one, so the filled test must come before the
    // call or an owner without an IE would get a required field with nothing in it. The word
    // ISENTO counts as filled and goes through.
    if (opcional(u"IE"_s, preenchido(IE)))
        gerarIEExigida(id(1), IE, UF);
    gerarUF(id(2), UF);
    Gerador.wCampo(tcStr, id(3), u"tpProp"_s, 1, 1, 1, TipoProprietarioToStr(tpProp), u"Tipo de Proprietário"_s);
}

// The road group of the CT-e OS: the carrier's authorisation, a single vehicle with its owner, and
// the charter data. The vehicle is one object and not a list, so there is neither a loop nor a
// count check here.
void TCTeW::gerarRodoOS()
{
    const TRodoOS &rodo = CTe.infCTeNorm.rodoOS;
    Gerador.wGrupo(u"rodoOS"_s, u"#01"_s);
    // The charter's authorisation, or else the state's registration.
    const auto registro = [this](const QString &TAF, const QString &NroRegEstadual, const char16_t *idTAF,
                                 const char16_t *idRegistro) {
        // The two are alternatives, and the authorisation wins when both are filled. The
        // registration branch has no test of its own: with both blank it still asks for
        // NroRegEstadual as a required field.
        if (opcional(u"TAF"_s, preenchido(TAF)))
            Gerador.wCampo(tcStr, QString::fromUtf16(idTAF), u"TAF"_s, 12, 12, 1, TAF,
                           u"Termo de Autorização de Fretamento"_s);
        else
            Gerador.wCampo(tcStr, QString::fromUtf16(idRegistro), u"NroRegEstadual"_s, 25, 25, 1, NroRegEstadual,
                           u"Número do Registro Estadual"_s);
    };
    // Called once for the carrier with #02 and #03 and again below for the vehicle's owner with
    // #10 and #11; the choice is the same, only the IDs differ.
    registro(rodo.TAF, rodo.NroRegEstadual, u"#02", u"#03");
    const TVeicOS &veiculo = rodo.veic;
    // The plate alone decides whether there is a vehicle. A RENAVAM, a state or an owner filled
    // without a plate does not ask for the group.
    if (opcional(u"veic"_s, preenchido(veiculo.placa))) {
        Gerador.wGrupo(u"veic"_s, u"#04"_s);
        Gerador.wCampo(tcStr, u"#05"_s, u"placa"_s, 1, 7, 1, veiculo.placa, u"Placa do Veículo"_s);
        Gerador.wCampo(tcStr, u"#06"_s, u"RENAVAM"_s, 9, 11, 0, veiculo.RENAVAM, u"RENAVAM"_s);
        const TPropOS &prop = veiculo.prop;
        // The owner here has no RNTRC, so the number or the name decides; an authorisation or a
        // state registration on its own does not count.
        if (opcional(u"prop"_s, preenchido(prop.CNPJCPF) || preenchido(prop.xNome))) {
            Gerador.wGrupo(u"prop"_s, u"#07"_s);
            Gerador.wCampoCNPJCPF(u"#08"_s, u"#09"_s, prop.CNPJCPF);
            registro(prop.TAF, prop.NroRegEstadual, u"#10", u"#11");
            // Starting from 12, the owner's fields take #12 to #15, and the vehicle's own state
            // follows as #16.
            gerarDadosProprietario(12, prop.xNome, prop.IE, prop.UF, prop.tpProp);
            Gerador.wGrupo(u"/prop"_s);
        }
        // The 0 makes the state optional: gerarUF then validates it only when it is filled, while
        // the owner's state above is required.
        gerarUF(u"#16"_s, veiculo.UF, 0);
        Gerador.wGrupo(u"/veic"_s);
    }
    const TinfFretamento &fretamento = rodo.infFretamento;
    // Charter data needs both a passenger service and a charter kind; a kind left over in the
    // model after the service was changed does not ask for the group.
    if (opcional(u"infFretamento"_s, CTe.ide.tpServ == tsTranspPessoas && fretamento.tpFretamento != tfNenhum)) {
        Gerador.wGrupo(u"infFretamento"_s, u"#17"_s);
        Gerador.wCampo(tcStr, u"#18"_s, u"tpFretamento"_s, 1, 1, 1, TpFretamentoToStr(fretamento.tpFretamento),
                       u"Tipo de Fretamento"_s);
        // The trip's date and time goes with an occasional charter and no other kind. Its fixed
        // size of 25 fits a date and time of 19 characters followed by a UTC offset of 6.
        if (opcional(u"dhViagem"_s, fretamento.tpFretamento == tfEventual))
            Gerador.wCampo(tcStr, u"#19"_s, u"dhViagem"_s, 25, 25, 1, dataHoraUF(fretamento.dhViagem, u"dhViagem"_s),
                           u"Data / Hora da Viagem"_s);
        Gerador.wGrupo(u"/infFretamento"_s);
    }
    Gerador.wGrupo(u"/rodoOS"_s);
}

// The air group holds the same tariff and cargo-nature blocks in both layouts, but in opposite
// order, so each branch spells out its own sequence.
void TCTeW::gerarAereo(const TAereo &aereo)
{
    Gerador.wGrupo(u"aereo"_s, u"#01"_s);
    campos(CamposAereo(), aereo);
    // Kept as a lambda because the block has to be written at two different places, after the
    // cargo nature in one branch and before it in the other.
    const auto tarifa = [&] {
        Gerador.wGrupo(u"tarifa"_s, u"#07"_s);
        campos(CamposTarifa(), aereo.tarifa);
        Gerador.wGrupo(u"/tarifa"_s);
    };
    if (v3()) {
        gerarNatCarga(aereo.natCarga);
        tarifa();
        // In this layout the dangerous goods belong to the air group and come from aereo.peri. In
        // the older one gerarInfCTeNorm writes them from norm.peri, after infModal is closed.
        gerarPeri(aereo.peri);
    } else {
        tarifa();
        gerarNatCarga(aereo.natCarga);
    }
    Gerador.wGrupo(u"/aereo"_s);
}

// The handling codes got two digits in 3.00, and the special-cargo code went away.
void TCTeW::gerarNatCarga(const TNatCarga &natCarga)
{
    const bool comDimensao = preenchido(natCarga.xDime);
    const bool comManuseio = natCarga.cinfManu.Count() > 0;
    // The special-cargo code counts only where it will be written. With nothing but cIMP filled,
    // the older layout has a reason to open the group; the newer one does not, and would otherwise
    // leave it empty.
    if (!opcional(u"natCarga"_s, comDimensao || comManuseio || (!v3() && preenchido(natCarga.cIMP))))
        return;
    Gerador.wGrupo(u"natCarga"_s, u"#11"_s);
    Gerador.wCampo(tcStr, u"#12"_s, u"xDime"_s, 5, 14, 0, natCarga.xDime, u"Dimensão"_s);
    for (const auto *manuseio : itens(natCarga.cinfManu)) {
        if (!opcional(u"cInfManu"_s, true))
            continue;
        // One handling value in the model, two code tables: the two conversions are not
        // interchangeable, and the minimum size moves from 1 to 2 along with the table.
        if (v3())
            Gerador.wCampo(tcStr, u"#13"_s, u"cInfManu"_s, 2, 2, 0, InfManuToStr(manuseio->nInfManu),
                           u"Informações de Manuseio"_s);
        else
            Gerador.wCampo(tcStr, u"#13"_s, u"cInfManu"_s, 1, 2, 0, InfManuV2ToStr(manuseio->nInfManu),
                           u"Informações de Manuseio"_s);
    }
    // Required once the group is open, so in the older layout a group opened just for its
    // dimensions still asks for this code.
    if (!v3())
        Gerador.wCampo(tcStr, u"#14"_s, u"cIMP"_s, 3, 3, 1, natCarga.cIMP, u"Carga Especial"_s);
    Gerador.wGrupo(u"/natCarga"_s);
}

// The waterway fields live in one table, CamposAquav, but barges and containers have to stand in
// the middle of them. The table is therefore written in three runs, with the two lists between
// them.
void TCTeW::gerarAquav(const TAquav &aquav)
{
    Gerador.wGrupo(u"aquav"_s, u"#01"_s);
    // The navigation type moved behind the containers in 3.00: its two declarations are told
    // apart by their IDs.
    const auto trecho = [](std::initializer_list<QStringView> tags, bool navegacaoNova = false) {
        // The run keeps the order of CamposAquav, not the order of the tags passed in, so
        // reordering the arguments changes nothing. Without the flag the tpNav numbered #28 is
        // left out; with it, nothing but that declaration can pass. No version is tested here:
        // both declarations are handed to campos, each at its own place.
        TCamposXML<TAquav> parte;
        for (const auto &campo : CamposAquav()) {
            const bool nova = campo.TAG == u"tpNav" && campo.ID == u"#28";
            if (nova == navegacaoNova && std::find(tags.begin(), tags.end(), QStringView(campo.TAG)) != tags.end())
                parte.push_back(campo);
        }
        return parte;
    };
    campos(trecho({u"vPrest", u"vAFRMM", u"nBooking", u"nCtrl", u"xNavio"}), aquav);
    for (const auto *balsa : itens(aquav.balsa)) {
        if (!opcional(u"balsa"_s, true))
            continue;
        Gerador.wGrupo(u"balsa"_s, u"#07"_s);
        Gerador.wCampo(tcStr, u"#08"_s, u"xBalsa"_s, 1, 60, 1, balsa->xBalsa, u"Identificador da Balsa"_s);
        Gerador.wGrupo(u"/balsa"_s);
    }
    alertaOcorrencias(u"#07"_s, u"balsa"_s, aquav.balsa.Count(), 3, u"Identificador da Balsa"_s);
    campos(trecho({u"nViag", u"direc", u"prtEmb", u"prtTrans", u"prtDest", u"tpNav", u"irin"}), aquav);
    gerarDetCont(aquav.detCont);
    campos(trecho({u"tpNav"}, true), aquav);
    Gerador.wGrupo(u"/aquav"_s);
}

// Each container carries its seals, at most 3 by the limit passed to gerarLacres, and then the
// invoices inside it, paper ones before electronic ones.
void TCTeW::gerarDetCont(const TdetContCollection &lista)
{
    for (const auto *container : itens(lista)) {
        if (!opcional(u"detCont"_s, true))
            continue;
        Gerador.wGrupo(u"detCont"_s, u"#16"_s);
        Gerador.wCampo(tcStr, u"#17"_s, u"nCont"_s, 1, 20, 1, container->nCont, u"Identificação do Container"_s);
        gerarLacres(container->Lacre, u"lacre"_s, u"#18"_s, u"#19"_s, 3, u"Número dos Lacres"_s);
        const TInfDocAquav &documentos = container->infDoc;
        // One list with entries is enough to ask for infDoc; a container without invoices goes out
        // with its number and seals.
        if (opcional(u"infDoc"_s, documentos.infNF.Count() > 0 || documentos.infNFe.Count() > 0)) {
            Gerador.wGrupo(u"infDoc"_s, u"#20"_s);
            gerarGrupos(documentos.infNF, u"infNF"_s, u"#21"_s, CamposInfNFAquav(), 999,
                        u"Informações da Nota Fiscal"_s);
            for (const auto *nfe : itens(documentos.infNFe)) {
                if (!opcional(u"infNFe"_s, true))
                    continue;
                Gerador.wGrupo(u"infNFe"_s, u"#25"_s);
                gerarChaveReferenciada(u"#26"_s, u"chave"_s, nfe->chave, u"Chave de acesso das NF-e referenciadas"_s);
                // This share keeps two decimals in every layout, unlike qtdRat, which gerarQtdRat
                // widens in 4.00.
                Gerador.wCampo(tcDe2, u"#27"_s, u"unidRat"_s, 1, 5, 0, nfe->unidRat, u"Quantidade Rateada"_s);
                Gerador.wGrupo(u"/infNFe"_s);
            }
            alertaOcorrencias(u"#25"_s, u"infNFe"_s, documentos.infNFe.Count(), 999, u"Informações da Nota Fiscal"_s);
            Gerador.wGrupo(u"/infDoc"_s);
        }
        Gerador.wGrupo(u"/detCont"_s);
    }
    alertaOcorrencias(u"#16"_s, u"detCont"_s, lista.Count(), 999, u"Detalhamento dos Containers"_s);
}

// Writes the rail group. The two layouts share the traffic type, the mutual-traffic heading and
// the flow, but place the freight and the railways involved at different levels.
void TCTeW::gerarFerrov()
{
    const TFerrov &ferrov = CTe.infCTeNorm.ferrov;
    Gerador.wGrupo(u"ferrov"_s, u"#01"_s);
    Gerador.wCampo(tcStr, u"#02"_s, u"tpTraf"_s, 1, 1, 1, TipoTrafegoToStr(ferrov.tpTraf), u"Tipo de Tráfego"_s);
    const bool mutuo = opcional(u"trafMut"_s, ferrov.tpTraf == ttMutuo);
    // Opens trafMut and leaves it open, so whoever calls it must write /trafMut. The newer layout
    // uses that to put more fields inside before closing.
    const auto abrirTrafego = [&] {
        Gerador.wGrupo(u"trafMut"_s, u"#03"_s);
        Gerador.wCampo(tcStr, u"#04"_s, u"respFat"_s, 1, 1, 1, TrafegoMutuoToStr(ferrov.trafMut.respFat),
                       u"Responsável pelo Faturamento"_s);
        Gerador.wCampo(tcStr, u"#05"_s, u"ferrEmi"_s, 1, 1, 1, TrafegoMutuoToStr(ferrov.trafMut.ferrEmi),
                       u"Ferrovia Emitente do CTe"_s);
    };
    const auto fluxo = [&] {
        Gerador.wCampo(tcStr, u"#22"_s, u"fluxo"_s, 1, 10, 1, ferrov.fluxo, u"Fluxo Ferroviário"_s);
    };
    // Here the freight and the railways are part of trafMut, so they go out only with mutual
    // traffic, and the freight is read from trafMut.vFrete. The other branch writes both directly
    // under ferrov whatever the traffic type, with the freight from ferrov.vFrete.
    if (v3()) {
        if (mutuo) {
            abrirTrafego();
            Gerador.wCampo(tcDe2, u"#06"_s, u"vFrete"_s, 1, 15, 1, ferrov.trafMut.vFrete, u"Valor Total do Frete"_s);
            const QString origem = ferrov.trafMut.chCTeFerroOrigem;
            Gerador.wCampo(tcStr, u"#07"_s, u"chCTeFerroOrigem"_s, 44, 44, 0, origem, u"Chave do DFe"_s);
            const QString digitos = SomenteNumeros(origem);
            if (!digitos.isEmpty() && !ChaveAcessoValida(digitos))
                alertaInvalido(u"#07"_s, u"chCTeFerroOrigem"_s, u"Chave do DFe"_s);
            gerarFerroEnv(ferrov.ferroEnv);
            Gerador.wGrupo(u"/trafMut"_s);
        }
        fluxo();
    } else {
        if (mutuo) {
            abrirTrafego();
            Gerador.wGrupo(u"/trafMut"_s);
        }
        fluxo();
        Gerador.wCampo(tcStr, u"#07"_s, u"idTrem"_s, 1, 7, 0, ferrov.idTrem, u"Identificação do Trem"_s);
        Gerador.wCampo(tcDe2, u"#08"_s, u"vFrete"_s, 1, 15, 1, ferrov.vFrete, u"Valor Total do Frete"_s);
        gerarFerroEnv(ferrov.ferroEnv);
        gerarGrupos(ferrov.detVag, u"detVag"_s, u"#23"_s, CamposDetVag(), 990, u"Identificação do vagão"_s);
    }
    Gerador.wGrupo(u"/ferrov"_s);
}

void TCTeW::gerarFerroEnv(const TFerroEnvCollection &lista)
{
    for (const auto *ferrovia : itens(lista)) {
        // A railway with neither number nor name is an empty row of the screen, not a railway.
        if (!opcional(u"ferroEnv"_s, preenchido(ferrovia->CNPJ) || preenchido(ferrovia->xNome)))
            continue;
        // The address is a copy, so what normalizarMunicipio changes reaches the XML but not the
        // model. A document that was read skips the step and keeps its city as it came.
        TEnderFerro endereco = ferrovia->enderFerro;
        if (!lido())
            normalizarMunicipio(endereco.cMun, endereco.xMun, endereco.UF, 1058);
        Gerador.wGrupo(u"ferroEnv"_s, u"#09"_s);
        Gerador.wCampoCNPJ(u"#10"_s, ferrovia->CNPJ, 1058, true);
        Gerador.wCampo(tcStr, u"#11"_s, u"cInt"_s, 1, 10, 0, ferrovia->cInt, u"Código interno da Ferrovia envolvida"_s);
        if (opcional(u"IE"_s, preenchido(ferrovia->IE))) {
            Gerador.wCampo(tcStr, u"#12"_s, u"IE"_s, 2, 14, 1, SomenteNumeros(ferrovia->IE), u"Inscrição Estadual"_s);
            // Uses the state of the working copy, so the normalisation above has to come before
            // this check.
            if (Opcoes.ValidarInscricoes && !IEValida(SomenteNumeros(ferrovia->IE), endereco.UF))
                alertaInvalido(u"#12"_s, u"IE"_s, u"Inscrição Estadual"_s);
        }
        Gerador.wCampo(tcStr, u"#13"_s, u"xNome"_s, 2, 60, 1, ferrovia->xNome, u"Razão social ou Nome"_s);
        Gerador.wGrupo(u"enderFerro"_s, u"#14"_s);
        Gerador.wCampo(tcStr, u"#15"_s, u"xLgr"_s, 2, 255, 1, endereco.xLgr, u"Logradouro"_s);
        Gerador.wCampo(tcStr, u"#16"_s, u"nro"_s, 1, 60, 0, endereco.nro, u"Número"_s);
        Gerador.wCampo(tcStr, u"#17"_s, u"xCpl"_s, 1, 60, 0, endereco.xCpl, u"Complemento"_s);
        Gerador.wCampo(tcStr, u"#18"_s, u"xBairro"_s, 2, 60, 0, endereco.xBairro, u"Bairro"_s);
        Gerador.wCampo(tcInt, u"#19"_s, u"cMun"_s, 7, 7, 1, endereco.cMun, u"Código do município"_s);
        if (!CodigoMunicipioValido(endereco.cMun))
            alertaInvalido(u"#19"_s, u"cMun"_s, u"Código do município"_s);
        Gerador.wCampo(tcStr, u"#20"_s, u"xMun"_s, 2, 60, 1, endereco.xMun, u"Nome do município"_s);
        Gerador.wCampo(tcInt, u"#21"_s, u"CEP"_s, 8, 8, 0, endereco.CEP, u"CEP"_s);
        gerarUF(u"#22"_s, endereco.UF);
        Gerador.wGrupo(u"/enderFerro"_s);
        Gerador.wGrupo(u"/ferroEnv"_s);
    }
}

// The whole group comes from its field table; a change of layout for the pipeline mode belongs in
// CamposDuto and not here.
void TCTeW::gerarDuto()
{
    Gerador.wGrupo(u"duto"_s, u"#01"_s);
    campos(CamposDuto(), CTe.infCTeNorm.duto);
    Gerador.wGrupo(u"/duto"_s);
}

void TCTeW::gerarMultimodal()
{
    const TMultimodal &multimodal = CTe.infCTeNorm.multimodal;
    Gerador.wGrupo(u"multimodal"_s, u"#01"_s);
    campos(CamposMultimodal(), multimodal);
    // The insurer's name decides on the group: a CNPJ, policy or endorsement number without it
    // does not ask for seg.
    if (v3() && opcional(u"seg"_s, !multimodal.xSeg.isEmpty())) {
        Gerador.wGrupo(u"seg"_s, u"#04"_s);
        Gerador.wGrupo(u"infSeg"_s, u"#05"_s);
        Gerador.wCampo(tcStr, u"#06"_s, u"xSeg"_s, 1, 30, 0, multimodal.xSeg, u"Nome da Seguradora"_s);
        Gerador.wCampoCNPJ(u"#07"_s, multimodal.CNPJ, 1058, true);
        // The name and CNPJ identify the insurer and sit in infSeg, but the policy and endorsement
        // numbers are direct children of seg, so infSeg has to close before them.
        Gerador.wGrupo(u"/infSeg"_s);
        Gerador.wCampo(tcStr, u"#08"_s, u"nApol"_s, 1, 20, 0, multimodal.nApol, u"Número da Apólice"_s);
        Gerador.wCampo(tcStr, u"#09"_s, u"nAver"_s, 1, 20, 0, multimodal.nAver, u"Número da Averbação"_s);
        Gerador.wGrupo(u"/seg"_s);
    }
    Gerador.wGrupo(u"/multimodal"_s);
}

} // namespace cte
