// TCTeW: the content of a normal or substitute CT-e (and what the CT-e OS puts there): cargo,
// documents with their units, earlier documents, insurance, dangerous goods, new vehicles,
// billing, the substitution reference, the globalised remark and the multimodal binding.
#include "documents/cte/xml/CTeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// The initialisers are positional and must follow the member order of TIdsUnidades. The first set
// is for cargo units directly under the invoice, #291 to #296. The transport unit takes #279 to
// #283, the cargo units inside it #284 to #289, and its share #290.
const TIdsUnidades kUnidadesNF{
    {u"#291", u"#292", u"#293", u"#294", u"#295", u"#296"}, u"#279", u"#280", u"#281", u"#282", u"#283",
    {u"#284", u"#285", u"#286", u"#287", u"#288", u"#289"}, u"#290"};
// The same pattern moved up by 22: #279 becomes #301, #290 becomes #312 and #291 becomes #313.
const TIdsUnidades kUnidadesNFe{
    {u"#313", u"#314", u"#315", u"#316", u"#317", u"#318"}, u"#301", u"#302", u"#303", u"#304", u"#305",
    {u"#306", u"#307", u"#308", u"#309", u"#310", u"#311"}, u"#312"};
// The same pattern again, 47 above the first table: #279 becomes #326 and #291 becomes #338.
const TIdsUnidades kUnidadesOutros{
    {u"#338", u"#339", u"#340", u"#341", u"#342", u"#343"}, u"#326", u"#327", u"#328", u"#329", u"#330",
    {u"#331", u"#332", u"#333", u"#334", u"#335", u"#336"}, u"#337"};

// The ID tables hold plain literals; this turns one into the QString the writer takes, at the
// moment it is used.
QString texto(const char16_t *t)
{
    return QString::fromUtf16(t);
}

bool preenchido(const QString &t)
{
    return !TrimFiscal(t).isEmpty();
}

// Strictly greater, so a zero or negative amount does not count as filled.
bool positivo(const base::Currency &valor)
{
    return valor > base::Currency();
}

} // namespace

// Decides which groups the body of the CT-e has and in what order, by document model, layout
// version and service type. The writers it calls mostly take their data from infCTeNorm and leave
// the order to this method, so a new group must be placed here where the layout expects it.
void TCTeW::gerarInfCTeNorm()
{
    TInfCTeNorm &norm = CTe.infCTeNorm;
    const bool os = ModeloDF == moCTeOS;
    Gerador.wGrupo(u"infCTeNorm"_s, u"#252"_s);
    // From 3.00 the CT-e OS describes a service instead of a cargo, so these three groups take the
    // place of everything in the other branch. An OS in an older layout still goes through that
    // other branch.
    if (os && v3()) {
        gerarInfServico();
        gerarInfDocRef();
        gerarSeg();
    } else {
        gerarInfCarga(norm.infCarga);
        const TpcteTipoServico servico = CTe.ide.tpServ;
        // Intermediary and multimodal services do not list transported documents of their own, so
        // they give no reason for the group and the alert for an empty one in gerarInfDoc is not
        // reached on their account.
        if (opcional(u"infDoc"_s, servico != tsIntermediario && servico != tsMultimodal))
            gerarInfDoc();
        if (opcional(u"docAnt"_s, norm.docAnt.emiDocAnt.Count() > 0))
            gerarDocAnt();
        // In the newer layout insurance is left to the OS branch above; here it survives for the
        // older one alone.
        if (!v3())
            gerarSeg();
    }
    // For the CT-e OS the group is asked for on road transport that is not a carriage of
    // valuables; every other model asks for it whatever the mode.
    if (opcional(u"infModal"_s, !os || (CTe.ide.modal == mdRodoviario && CTe.ide.tpServ != tsTranspValores)))
        gerarInfModal();
    if (!os) {
        // The older place of the dangerous goods, after the modal group. From 3.00 gerarAereo
        // writes them inside the air group instead.
        if (!v3())
            gerarPeri(norm.peri);
        gerarVeicNovos();
        gerarCobr(norm.cobr);
        gerarInfCteSub(norm.infCteSub);
        if (v3()) {
            gerarInfGlobalizado();
            gerarInfServVinc();
        }
    } else {
        // The OS puts the substitution before the billing, the reverse of the branch above.
        // Merging the two calls into common code would change the element order of one of the
        // models.
        gerarInfCteSub(norm.infCteSub);
        if (CTe.ide.tpServ == tsTranspValores)
            gerarRefCTeCanc();
        gerarCobr(norm.cobr);
        gerarInfGTVe();
    }
    Gerador.wGrupo(u"/infCTeNorm"_s);
}

// vCargaAverb is in the same table as the other cargo fields but has to follow the quantities. The
// table is written without it first, and then that single field after the infQ groups; leaving it
// in the first pass would write it twice.
void TCTeW::gerarInfCarga(const TInfCarga &carga)
{
    Gerador.wGrupo(u"infCarga"_s, u"#253"_s);
    campos(SemCampos(CamposInfCarga(), {u"vCargaAverb"}), carga);
    gerarGrupos(carga.infQ, u"infQ"_s, u"#257"_s, CamposInfQ(), 990, u"Informações de quantidades da Carga"_s);
    campos(SelecaoCampos(CamposInfCarga(), {TUsoCampo<TInfCarga>{u"vCargaAverb"}}), carga);
    Gerador.wGrupo(u"/infCarga"_s);
}

void TCTeW::gerarInfDoc()
{
    const TInfDoc &documentos = CTe.infCTeNorm.infDoc;
    Gerador.wGrupo(u"infDoc"_s, u"#261"_s);
    gerarInfNF();
    // The tag is passed in because this writer is shared; in a normal CT-e the key is called
    // chave.
    gerarInfNFe(documentos.infNFe, u"chave"_s);
    gerarInfOutros();
    // A service that carries documents names at least one: an empty group is refused.
    if (!lido() && documentos.infNF.Count() + documentos.infNFe.Count() + documentos.infOutros.Count() == 0)
        Gerador.wAlerta(u"#261"_s, u"infDoc"_s, u"Informações dos documentos transportados"_s,
                        u"Nenhum valor informado"_s);
    Gerador.wGrupo(u"/infDoc"_s);
}

// Writes nothing: it only raises an alert for a PIN that is filled and fails the check. A blank
// PIN passes, since the registration is not something every sender has to give, and the caller
// supplies the ID of its own PIN field.
void TCTeW::gerarSuframa(const QString &id, const QString &PIN)
{
    if (Opcoes.ValidarInscricoes && preenchido(PIN) && !SuframaValido(SomenteNumeros(PIN)))
        alertaInvalido(id, u"PIN"_s, u"Inscrição na SUFRAMA"_s);
}

void TCTeW::gerarInfNF()
{
    const TInfNFCollection &lista = CTe.infCTeNorm.infDoc.infNF;
    for (const auto *nf : itens(lista)) {
        if (!opcional(u"infNF"_s, true))
            continue;
        Gerador.wGrupo(u"infNF"_s, u"#262"_s);
        campos(CamposInfNF(), *nf);
        gerarSuframa(u"#277"_s, nf->PIN);
        gerarUnidades(nf->infUnidCarga, nf->infUnidTransp, kUnidadesNF);
        Gerador.wGrupo(u"/infNF"_s);
    }
    alertaOcorrencias(u"#262"_s, u"infNF"_s, lista.Count(), 990, u"Informações da Nota Fiscal"_s);
}

// The simplified CT-e names the key chNFe; the rest of the group is the same.
void TCTeW::gerarInfNFe(const TInfNFeCollection &lista, const QString &tagChave)
{
    for (const auto *nfe : itens(lista)) {
        if (!opcional(u"infNFe"_s, true))
            continue;
        Gerador.wGrupo(u"infNFe"_s, u"#297"_s);
        gerarChaveReferenciada(u"#298"_s, tagChave, nfe->chave, u"Chave de acesso das NF-e referenciadas"_s);
        campos(CamposInfNFe(), *nfe);
        gerarSuframa(u"#299"_s, nfe->PIN);
        // The unit IDs stay those of the NF-e group whichever name the key takes.
        gerarUnidades(nfe->infUnidCarga, nfe->infUnidTransp, kUnidadesNFe);
        Gerador.wGrupo(u"/infNFe"_s);
    }
    alertaOcorrencias(u"#297"_s, u"infNFe"_s, lista.Count(), 990, u"Informações da Nota Fiscal Eletrônica"_s);
}

// Follows the same path as the two invoice lists, without a key or a PIN to check: the fields,
// then the units, then the count against 990.
void TCTeW::gerarInfOutros()
{
    const TInfOutrosCollection &lista = CTe.infCTeNorm.infDoc.infOutros;
    for (const auto *outro : itens(lista)) {
        if (!opcional(u"infOutros"_s, true))
            continue;
        Gerador.wGrupo(u"infOutros"_s, u"#319"_s);
        campos(CamposInfOutros(), *outro);
        gerarUnidades(outro->infUnidCarga, outro->infUnidTransp, kUnidadesOutros);
        Gerador.wGrupo(u"/infOutros"_s);
    }
    alertaOcorrencias(u"#319"_s, u"infOutros"_s, lista.Count(), 990, u"informações dos demais documentos"_s);
}

// Writes the cargo units that hang directly from the document, then the transport units, each with
// its seals, its own cargo units and its share. No count is checked at this level.
void TCTeW::gerarUnidades(const TinfUnidCargaCollection &cargas, const TinfUnidTranspCollection &transportes,
                          const TIdsUnidades &ids)
{
    gerarUnidCarga(cargas, ids.carga);
    for (const auto *unidade : itens(transportes)) {
        if (!opcional(u"infUnidTransp"_s, true))
            continue;
        Gerador.wGrupo(u"infUnidTransp"_s, texto(ids.grupo));
        Gerador.wCampo(tcStr, texto(ids.tp), u"tpUnidTransp"_s, 1, 1, 1, UnidTranspToStr(unidade->tpUnidTransp),
                       u"Tipo de Unidade de Transporte"_s);
        Gerador.wCampo(tcStr, texto(ids.id), u"idUnidTransp"_s, 1, 20, 1, unidade->idUnidTransp,
                       u"Identificação da Unidade de Transporte"_s);
        gerarLacres(unidade->lacUnidTransp, u"lacUnidTransp"_s, texto(ids.selo), texto(ids.nLacre));
        // The same writer as for the direct units, with the other ID set. The tag is infUnidCarga
        // in both places, so the ID is what tells them apart: for a paper invoice, #291 directly
        // under it and #284 inside a transport unit.
        gerarUnidCarga(unidade->infUnidCarga, ids.cargaTransp);
        gerarQtdRat(texto(ids.qtdRat), unidade->qtdRat);
        Gerador.wGrupo(u"/infUnidTransp"_s);
    }
}

void TCTeW::gerarUnidCarga(const TinfUnidCargaCollection &cargas, const TIdsUnidCarga &ids)
{
    for (const auto *unidade : itens(cargas)) {
        if (!opcional(u"infUnidCarga"_s, true))
            continue;
        Gerador.wGrupo(u"infUnidCarga"_s, texto(ids.grupo));
        Gerador.wCampo(tcStr, texto(ids.tp), u"tpUnidCarga"_s, 1, 1, 1, UnidCargaToStr(unidade->tpUnidCarga),
                       u"Tipo de Unidade de Carga"_s);
        Gerador.wCampo(tcStr, texto(ids.id), u"idUnidCarga"_s, 1, 20, 1, unidade->idUnidCarga,
                       u"Identificação da Unidade de Carga"_s);
        gerarLacres(unidade->lacUnidCarga, u"lacUnidCarga"_s, texto(ids.selo), texto(ids.nLacre));
        gerarQtdRat(texto(ids.qtdRat), unidade->qtdRat);
        Gerador.wGrupo(u"/infUnidCarga"_s);
    }
}

// Shared by the transport modes and the units, which differ in tag, IDs and limit. The ID of the
// group is also the one used for the count check, while idLacre belongs to the number inside.
void TCTeW::gerarLacres(const TLacreCollection &lista, const QString &tag, const QString &id, const QString &idLacre,
                        int maximo, const QString &descricao)
{
    for (const auto *lacre : itens(lista)) {
        if (!opcional(tag, true))
            continue;
        Gerador.wGrupo(tag, id);
        Gerador.wCampo(tcStr, idLacre, u"nLacre"_s, 1, 20, 1, lacre->nLacre, u"Número dos Lacres"_s);
        Gerador.wGrupo(u'/' + tag);
    }
    // A maximum of zero or less means no count check. With a limit of 3 and four seals, the loop
    // goes through all four first and the check is then given 4 against 3.
    if (maximo > 0)
        alertaOcorrencias(id, tag, lista.Count(), maximo, descricao);
}

// The share got a third decimal in 4.00.
void TCTeW::gerarQtdRat(const QString &id, double qtdRat)
{
    // The size limit stays at 5 characters in both cases, which is just enough for a share such as
    // 0.125 with its three decimals.
    Gerador.wCampo(v4() ? tcDe3 : tcDe2, id, u"qtdRat"_s, 1, 5, 0, qtdRat, u"Quantidade Rateada"_s);
}

// For an IE the layout requires. The exempt word is written as text with no minimum size; anything
// else is reduced to digits, from 2 to 14 of them. A blank IE takes the second path and ends as a
// required field with nothing in it, so callers for whom the IE is optional must test it first.
void TCTeW::gerarIEExigida(const QString &id, const QString &IE, const QString &UF)
{
    const QString aparado = TrimFiscal(IE);
    const bool isento = aparado == u"ISENTO";
    if (isento)
        Gerador.wCampo(tcStr, id, u"IE"_s, 0, 14, 1, IE, u"Inscrição Estadual"_s);
    else
        Gerador.wCampo(tcStr, id, u"IE"_s, 2, 14, 1, SomenteNumeros(IE), u"Inscrição Estadual"_s);
    // The exempt word is passed on as it is, because its digits alone would be an empty text and
    // the check would not see the exemption.
    if (Opcoes.ValidarInscricoes && !IEValida(isento ? aparado : SomenteNumeros(IE), UF))
        alertaInvalido(id, u"IE"_s, u"Inscrição Estadual"_s);
}

void TCTeW::gerarUF(const QString &id, const QString &UF, int ocorrencias)
{
    Gerador.wCampo(tcStr, id, u"UF"_s, 2, 2, ocorrencias, UF, u"Sigla da UF"_s);
    // A required state is checked even when blank, so a missing one is reported too. An optional
    // one, with 0 occurrences, is checked only when it holds something.
    if ((ocorrencias == 1 || preenchido(UF)) && !UFValida(UF))
        alertaInvalido(id, u"UF"_s, u"Sigla da UF"_s);
}

// Three levels deep: issuers, up to 990; for each issuer, groups of earlier documents, up to 2;
// and in each group the paper documents followed by the electronic ones, up to 990 of each. Every
// level closes its own group before its count is checked.
void TCTeW::gerarDocAnt()
{
    const TEmiDocAntCollection &emissores = CTe.infCTeNorm.docAnt.emiDocAnt;
    Gerador.wGrupo(u"docAnt"_s, u"#344"_s);
    for (const auto *emissor : itens(emissores)) {
        if (!opcional(u"emiDocAnt"_s, true))
            continue;
        Gerador.wGrupo(u"emiDocAnt"_s, u"#345"_s);
        Gerador.wCampoCNPJCPF(u"#346"_s, u"#347"_s, emissor->CNPJCPF);
        gerarIEExigida(u"#348"_s, emissor->IE, emissor->UF);
        // From 4.00 the earlier issuer's IE is digits only: "ISENTO" there is refused by the authority.
        if (v4() && TrimFiscal(emissor->IE) == u"ISENTO")
            alertaInvalido(u"#348"_s, u"IE"_s, u"Inscrição Estadual"_s);
        campos(CamposEmiDocAnt(), *emissor);
        // gerarUF is not used for this issuer, so the state needs its own check here.
        if (!UFValida(emissor->UF))
            alertaInvalido(u"#349"_s, u"UF"_s, u"Sigla da UF"_s);
        for (const auto *documentos : itens(emissor->idDocAnt)) {
            if (!opcional(u"idDocAnt"_s, true))
                continue;
            Gerador.wGrupo(u"idDocAnt"_s, u"#351"_s);
            gerarGrupos(documentos->idDocAntPap, u"idDocAntPap"_s, u"#352"_s, CamposIdDocAntPap(), 990,
                        u"Documentos de transporte anterior de Papel"_s);
            for (const auto *eletronico : itens(documentos->idDocAntEle)) {
                if (!opcional(u"idDocAntEle"_s, true))
                    continue;
                Gerador.wGrupo(u"idDocAntEle"_s, u"#358"_s);
                // Tag and source switch together: the model keeps the key in chCTe for the newer
                // layout and in chave for the older one. The two texts at the end are the field's
                // description and the one used when the key is invalid.
                gerarChaveReferenciada(u"#359"_s, v3() ? u"chCTe"_s : u"chave"_s,
                                       v3() ? eletronico->chCTe : eletronico->chave, u"Chave do DFe"_s,
                                       u"Chave de acesso do CT-e referenciado"_s);
                Gerador.wGrupo(u"/idDocAntEle"_s);
            }
            alertaOcorrencias(u"#358"_s, u"idDocAntEle"_s, documentos->idDocAntEle.Count(), 990,
                              u"Documentos de transporte anterior eletrônicos"_s);
            Gerador.wGrupo(u"/idDocAnt"_s);
        }
        alertaOcorrencias(u"#351"_s, u"idDocAnt"_s, emissor->idDocAnt.Count(), 2,
                          u"Documentos de transporte anterior"_s, u"02"_s);
        Gerador.wGrupo(u"/emiDocAnt"_s);
    }
    alertaOcorrencias(u"#345"_s, u"emiDocAnt"_s, emissores.Count(), 990, u"Emissor do documento anterior"_s);
    Gerador.wGrupo(u"/docAnt"_s);
}

// Called for the CT-e OS in the newer layout and for the older layout. The endorsement number and
// the cargo value are kept for model CT-e alone, so an OS gets just the responsible party, the
// insurer and the policy.
void TCTeW::gerarSeg()
{
    const bool cte = ModeloDF == moCTe;
    using U = TUsoCampo<TSegCollectionItem>;
    gerarGrupos(CTe.infCTeNorm.seg, u"seg"_s, u"#360"_s,
                SelecaoCampos(CamposSeg(), {U{u"respSeg"}, U{u"xSeg"}, U{u"nApol"}, U{.tag = u"nAver", .usado = cte},
                                            U{.tag = u"vCarga", .usado = cte}}),
                990, u"Informações de seguro da carga"_s);
}

// The form follows the version, not the caller: the air modal writes the same groups.
void TCTeW::gerarPeri(const TPeriCollection &lista)
{
    for (const auto *peri : itens(lista)) {
        if (!opcional(u"peri"_s, true))
            continue;
        if (v3()) {
            Gerador.wGrupo(u"peri"_s, u"#12"_s);
            campos(CamposPeri3(), *peri);
            // infTotAP exists in the XML but not as an object in the model: its fields are read
            // from the same dangerous-goods item as the ones before it.
            Gerador.wGrupo(u"infTotAP"_s, u"#15"_s);
            campos(CamposInfTotAP(), *peri);
            Gerador.wGrupo(u"/infTotAP"_s);
        } else {
            Gerador.wGrupo(u"peri"_s, u"#369"_s);
            campos(CamposPeri2(), *peri);
        }
        Gerador.wGrupo(u"/peri"_s);
    }
    alertaOcorrencias(u"#369"_s, u"peri"_s, lista.Count(), 990, u"Produtos Perigosos"_s);
}

void TCTeW::gerarVeicNovos()
{
    gerarGrupos(CTe.infCTeNorm.veicNovos, u"veicNovos"_s, u"#377"_s, CamposVeicNovos(), 990, u"Veículos Novos"_s);
}

void TCTeW::gerarCobr(const TCobr &cobr)
{
    const TFat &fat = cobr.fat;
    // Any one of the four is enough, so an invoice with no number but a net value of 150.00 is
    // still written.
    const bool comFatura = preenchido(fat.nFat) || positivo(fat.vOrig) || positivo(fat.vDesc) || positivo(fat.vLiq);
    // Instalments alone also justify the billing group; it then goes out with dup entries and no
    // fat.
    if (!opcional(u"cobr"_s, comFatura || cobr.dup.Count() > 0))
        return;
    Gerador.wGrupo(u"cobr"_s, u"#384"_s);
    if (opcional(u"fat"_s, comFatura)) {
        Gerador.wGrupo(u"fat"_s, u"#385"_s);
        campos(CamposFat(), fat);
        Gerador.wGrupo(u"/fat"_s);
    }
    gerarGrupos(cobr.dup, u"dup"_s, u"#390"_s, CamposDup());
    Gerador.wGrupo(u"/cobr"_s);
}

// Can be called for every document: it leaves at once unless the CT-e is a substitute, normal or
// simplified.
void TCTeW::gerarInfCteSub(const TInfCteSub &sub)
{
    const TpcteTipoCTe tipo = CTe.ide.tpCTe;
    if (tipo != tcSubstituto && tipo != tcSubstCTeSimpl)
        return;
    Gerador.wGrupo(u"infCteSub"_s, u"#394"_s);
    gerarChaveReferenciada(u"#395"_s, u"chCte"_s, sub.chCte);
    // In 2.00 the annulment key sits inside a tomaNaoICMS group and is read from there; in 3.00 it
    // is a plain field read from sub itself. A filled annulment key wins over the taker's own
    // document. Any other version has neither alternative and keeps just the substituted key.
    if (VersaoDF == ve200) {
        if (opcional(u"tomaICMS"_s, !preenchido(sub.tomaNaoICMS.refCteAnu))) {
            gerarTomaICMS(sub.tomaICMS);
        } else {
            Gerador.wGrupo(u"tomaNaoICMS"_s, u"#408"_s);
            gerarChaveReferenciada(u"#409"_s, u"refCteAnu"_s, sub.tomaNaoICMS.refCteAnu);
            Gerador.wGrupo(u"/tomaNaoICMS"_s);
        }
    } else if (VersaoDF == ve300) {
        if (opcional(u"tomaICMS"_s, !preenchido(sub.refCteAnu)))
            gerarTomaICMS(sub.tomaICMS);
        else
            gerarChaveReferenciada(u"#372"_s, u"refCteAnu"_s, sub.refCteAnu);
    }
    // Only the positive answer is ever written, as a fixed 1; without a change of taker the
    // element is absent.
    if (v3() && opcional(u"indAlteraToma"_s, sub.indAlteraToma == tiSim))
        Gerador.wCampo(tcStr, u"#385"_s, u"indAlteraToma"_s, 1, 1, 0, u"1"_s, u"Indicador de alteração de Tomador"_s);
    Gerador.wGrupo(u"/infCteSub"_s);
}

// One reference is written, by priority: the NF-e key, then the paper invoice when its issuer is
// filled, then the CT-e key. If both the first two are filled, the paper invoice is ignored. The
// last branch has no test, so with nothing filled it is refCte that goes out blank.
void TCTeW::gerarTomaICMS(const TTomaICMS &toma)
{
    Gerador.wGrupo(u"tomaICMS"_s, u"#396"_s);
    if (opcional(u"refNFe"_s, preenchido(toma.refNFe))) {
        gerarChaveReferenciada(u"#397"_s, u"refNFe"_s, toma.refNFe, u"Chave do DFe"_s,
                               u"Chave de acesso das NF-e referenciadas"_s);
    } else if (opcional(u"refNF"_s, preenchido(toma.refNF.CNPJCPF))) {
        Gerador.wGrupo(u"refNF"_s, u"#398"_s);
        Gerador.wCampoCNPJCPF(u"#399"_s, u"#400"_s, toma.refNF.CNPJCPF);
        campos(CamposRefNF(), toma.refNF);
        Gerador.wGrupo(u"/refNF"_s);
    } else {
        gerarChaveReferenciada(u"#407"_s, u"refCte"_s, toma.refCte);
    }
    Gerador.wGrupo(u"/tomaICMS"_s);
}

// The group exists for its remark alone, so a blank remark asks for no group. The text has a
// minimum of 15 characters as well as a maximum of 256.
void TCTeW::gerarInfGlobalizado()
{
    const QString &xObs = CTe.infCTeNorm.infGlobalizado.xObs;
    if (!opcional(u"infGlobalizado"_s, preenchido(xObs)))
        return;
    Gerador.wGrupo(u"infGlobalizado"_s, u"#386"_s);
    Gerador.wCampo(tcStr, u"#387"_s, u"xObs"_s, 15, 256, 1, xObs, u"Observação"_s);
    Gerador.wGrupo(u"/infGlobalizado"_s);
}

// The outer group needs at least one linked CT-e, so an empty list leaves no trace. Each key gets
// a group of its own, and the count is checked against 999 before the outer group closes.
void TCTeW::gerarInfServVinc()
{
    const TInfCTeMultimodalCollection &lista = CTe.infCTeNorm.infServVinc.infCTeMultimodal;
    if (!opcional(u"infServVinc"_s, lista.Count() > 0))
        return;
    Gerador.wGrupo(u"infServVinc"_s, u"#388"_s);
    for (const auto *multimodal : itens(lista)) {
        if (!opcional(u"infCTeMultimodal"_s, true))
            continue;
        Gerador.wGrupo(u"infCTeMultimodal"_s, u"#389"_s);
        Gerador.wCampo(tcStr, u"#390"_s, u"chCTeMultimodal"_s, 44, 44, 1, multimodal->chCTeMultimodal,
                       u"Chave do CT-e Multimodal"_s);
        Gerador.wGrupo(u"/infCTeMultimodal"_s);
    }
    alertaOcorrencias(u"#389"_s, u"infCTeMultimodal"_s, lista.Count(), 999, u"Informações do CT-e Multimodal"_s);
    Gerador.wGrupo(u"/infServVinc"_s);
}

} // namespace cte
