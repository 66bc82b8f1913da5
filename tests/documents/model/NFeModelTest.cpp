// The NF-e model: construction defaults, owning lists, whole-document copies; the NF-e event codes
// and their registry entry; the event answer record.
#include "documents/model/EventosNFe.h"
#include "documents/model/NFe.h"
#include "documents/model/RegistroEventos.h"
#include "documents/model/RetEvento.h"
#include "platform/base/Error.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

// Pins down the values a new NF-e document, item, payment and event answer start with, and the
// rules the owning lists keep. The document tests each build their own objects, so none relies on
// another having run. preencher fills a document that the copy test assigns, alters and then
// destroys, so storage shared with the copy would show up in the checks. The event tests turn code
// text into an event kind by two routes: the NF-e converter called directly, and the registry,
// which is also given the document kind.
TEST(NFeModel, NewDocument_HasEmptyListsAndTheDocumentedDefaults)
{
    const TNFe nfe;
    EXPECT_EQ(nfe.infNFe.Versao, 0);
    EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
    EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
    // The addresses of Emit and Dest start out in Brazil, with country code and name already
    // filled. Code that builds a document may leave both fields alone for a domestic party.
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, u"BRASIL"_s);
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, u"BRASIL"_s);
    // Retirada has no such default: its country stays 0 until something writes it.
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    // pag is a list that also carries a field of its own. The change belongs to the payments as a
    // whole, not to one entry.
    EXPECT_EQ(nfe.pag.vTroco, base::Currency(0));
    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.Transp.Vol.Count(), 0);
    EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
    EXPECT_EQ(nfe.InfAdic.procRef.Count(), 0);
    // Every other enumeration at its first member.
    EXPECT_EQ(nfe.Ide.tpNF, tnEntrada);
    EXPECT_EQ(nfe.Ide.indPag, ipVista);
    EXPECT_EQ(nfe.Ide.finNFe, fnNormal);
    EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
    EXPECT_EQ(nfe.Ide.indIntermed, iiSemOperacao);
    EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
    EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, tpgNenhum);
    EXPECT_TRUE(nfe.procNFe.nProt.isEmpty());
    EXPECT_EQ(nfe.procNFe.tpAmb, taProducao);
}

TEST(NFeModel, NewItemAndPayment_CarryTheirSubGroupsAndDefaults)
{
    TNFe nfe;
    TDetCollectionItem *item = nfe.Det.Add();
    ASSERT_EQ(nfe.Det.Count(), 1);
    // Add returns the pointer to the stored entry, not to a copy, so filling the item through it
    // fills the document.
    EXPECT_EQ(nfe.Det.Items(0), item);
    EXPECT_EQ(item->Prod.indEscala, ieNenhum);
    EXPECT_EQ(item->Prod.IndTot, itSomaTotalNFe);
    EXPECT_EQ(item->Prod.comb.cProdANP, 0);
    EXPECT_EQ(item->Prod.comb.origComb.Count(), 0);
    EXPECT_EQ(item->Imposto.ICMS.indDeduzDeson, tieNenhum);
    EXPECT_EQ(item->Imposto.ICMS.CST, cst00);
    EXPECT_EQ(item->Imposto.PIS.CST, pis01);
    EXPECT_EQ(item->Imposto.IPI.CST, ipi00);
    item->Prod.veicProd.chassi = u"9BWZZZ"_s;
    // New also appends and returns the entry, so nested lists can be filled in one chain. The next
    // line reads the value back from the document to prove that each level was really stored.
    item->Prod.DI.New()->adi.New()->nDraw = u"123"_s;
    EXPECT_EQ(nfe.Det[0].Prod.DI[0].adi[0].nDraw, u"123"_s);

    TpagCollectionItem *pag = nfe.pag.New();
    EXPECT_EQ(pag->indPag, ipNenhum);
    // Compared as a number: a new payment holds 255 here, not the first member of the enumeration.
    EXPECT_EQ(int(pag->tBand), 255);
    EXPECT_EQ(pag->tPag, fpDinheiro);
    EXPECT_EQ(nfe.Transp.Vol.Add()->Lacres.Count(), 0);
}

TEST(NFeModel, Lists_ReplaceDeleteAndRefuseIndexesOutsideTheirRange)
{
    TNFe nfe;
    nfe.Det.Add()->Prod.cProd = u"A"_s;
    nfe.Det.Add()->Prod.cProd = u"B"_s;
    // Never deleted in this test, because SetItem hands it over to the list.
    auto *novo = new TDetCollectionItem;
    novo->Prod.cProd = u"C"_s;
    // The list goes from A, B to C, B: the entry at index 0 is replaced and nothing is inserted.
    // Deleting index 0 then leaves B alone, moved down to index 0.
    nfe.Det.SetItem(0, novo);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, u"C"_s);
    nfe.Det.Delete(0);
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, u"B"_s);
    // With one entry left, 0 is the only valid index. Reading at Count or at -1 and deleting past
    // the end must all throw base::Error.
    EXPECT_THROW(nfe.Det.Items(1), base::Error);
    EXPECT_THROW(nfe.Det.Items(-1), base::Error);
    EXPECT_THROW(nfe.Det.Delete(3), base::Error);
    nfe.Det.Clear();
    EXPECT_EQ(nfe.Det.Count(), 0);
}

// A filled document with something in every kind of group and list.
void preencher(TNFe &nfe)
{
    nfe.infNFe.Versao = 4.0;
    nfe.infNFe.ID = u"NFe35180834128745000152550010000474491454651420"_s;
    nfe.Ide.nNF = 47449;
    nfe.Ide.dEmi = QDateTime(QDate(2018, 8, 1), QTime(10, 0));
    nfe.Ide.NFref.New()->refNFe = u"3518"_s;
    nfe.Emit.xNome = u"Loja"_s;
    nfe.Emit.CRT = crtSimplesNacional;
    nfe.Dest.EnderDest.xMun = u"Sorocaba"_s;
    nfe.autXML.New()->CNPJCPF = u"1"_s;
    TDetCollectionItem *item = nfe.Det.New();
    item->Prod.vProd = base::Currency::fromString(u"10.5"_s);
    item->Prod.vUnCom = 1.5;
    item->Prod.rastro.New()->nLote = u"L1"_s;
    item->Imposto.ICMS.vBC = base::Currency(10);
    nfe.Total.ICMSTot.vNF = base::Currency(10);
    nfe.Transp.Vol.New()->Lacres.New()->nLacre = u"S1"_s;
    nfe.Cobr.Dup.New()->nDup = u"001"_s;
    nfe.pag.New()->vPag = base::Currency(10);
    // Set on the list itself, so a copy that went through the entries alone would lose it.
    nfe.pag.vTroco = base::Currency(2);
    nfe.InfAdic.obsCont.New()->xTexto = u"obs"_s;
    nfe.cana.fordia.New()->dia = 3;
    nfe.signature.DigestValue = u"digest"_s;
    nfe.procNFe.nProt = u"135180000000001"_s;
    nfe.infRespTec.CNPJ = u"00"_s;
    nfe.agropecuario.guiaTransito.nGuia = u"000123"_s;
}

TEST(NFeModel, Assign_CopiesEverythingAndSharesNothing)
{
    // Held by pointer so that the source can be destroyed before the copy is checked.
    auto a = std::make_unique<TNFe>();
    preencher(*a);
    TNFe b;
    b.Det.Add(); // replaced, not appended to
    b.Assign(*a);
    // The source is changed after the copy at three depths: the item list, a batch inside an item,
    // and the field the payment list carries.
    a->Det.Add();
    a->Det[0].Prod.rastro[0].nLote = u"mudou"_s;
    a->pag.vTroco = base::Currency(9);
    // From here on, an entry still shared with the source would be freed memory rather than just a
    // wrong value.
    a.reset();

    EXPECT_EQ(b.infNFe.ID, u"NFe35180834128745000152550010000474491454651420"_s);
    EXPECT_EQ(b.Ide.NFref.Count(), 1);
    EXPECT_EQ(b.Emit.CRT, crtSimplesNacional);
    EXPECT_EQ(b.Dest.EnderDest.xMun, u"Sorocaba"_s);
    // One entry proves replacement: b held one item of its own and the source had one when copied.
    // Appending would give 2.
    ASSERT_EQ(b.Det.Count(), 1);
    EXPECT_EQ(b.Det[0].Prod.vProd, base::Currency::fromString(u"10.5"_s));
    EXPECT_EQ(b.Det[0].Prod.vUnCom, 1.5);
    EXPECT_EQ(b.Det[0].Prod.rastro[0].nLote, u"L1"_s);
    EXPECT_EQ(b.Transp.Vol[0].Lacres[0].nLacre, u"S1"_s);
    EXPECT_EQ(b.Cobr.Dup[0].nDup, u"001"_s);
    EXPECT_EQ(b.pag.Count(), 1);
    EXPECT_EQ(b.pag.vTroco, base::Currency(2));
    EXPECT_EQ(b.InfAdic.obsCont[0].xTexto, u"obs"_s);
    EXPECT_EQ(b.cana.fordia[0].dia, 3);
    EXPECT_EQ(b.signature.DigestValue, u"digest"_s);
    EXPECT_EQ(b.procNFe.nProt, u"135180000000001"_s);
    EXPECT_EQ(b.infRespTec.CNPJ, u"00"_s);
    EXPECT_EQ(b.agropecuario.guiaTransito.nGuia, u"000123"_s);
}

TEST(NFeModel, CombDescricao_FixedTextOrTheCodeItself)
{
    struct Caso { QString tpComb; QString texto; };
    // "1" is padded to two digits before the lookup and gives the text of "01". A code without a
    // text, such as "19" or "ABC", comes back unchanged, and an empty one stays empty.
    for (const Caso &c : {Caso{u"02"_s, u"02 - GASOLINA"_s}, Caso{u"18"_s, u"18 - GASOLINA/ELETRICO"_s},
                          Caso{u"1"_s, u"01 - ALCOOL"_s}, Caso{u"19"_s, u"19"_s}, Caso{u"ABC"_s, u"ABC"_s},
                          Caso{QString(), QString()}}) {
        SCOPED_TRACE(c.tpComb.toStdString());
        TveicProd veiculo;
        veiculo.tpComb = c.tpComb;
        EXPECT_EQ(veiculo.CombDescricao(), c.texto);
    }
}

TEST(NFeEventCodes, CodesReadToTheirKinds)
{
    struct Caso { QString codigo; TpcnTpEvento tipo; bool ok; };
    // teNaoMapeado comes back both for "-99999", with ok true, and for the unknown "999999", with
    // ok false. The kind alone can't tell them apart, so callers have to look at ok.
    for (const Caso &c : {Caso{u"-99999"_s, teNaoMapeado, true}, Caso{u"110111"_s, teCancelamento, true},
                          Caso{u"110180"_s, teComprEntrega, true}, Caso{u"110130"_s, teComprEntregaNFe, true},
                          Caso{u"110112"_s, teCancSubst, true}, Caso{u"510630"_s, teRegistroPassagemMDFe, true},
                          Caso{u"999999"_s, teNaoMapeado, false}, Caso{QString(), teNaoMapeado, false}}) {
        SCOPED_TRACE(c.codigo.toStdString());
        // Starts at the opposite of the expected value, so the check fails unless the converter
        // writes the flag itself.
        bool ok = !c.ok;
        EXPECT_EQ(StrToTpEvento(ok, c.codigo), c.tipo);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(SchemaEventoToStr(schEnvCCe), u"e110110"_s);
    EXPECT_EQ(SchemaEventoToStr(schCancConcFinanceira), u"e110751"_s);
    // A schema that is not an event gives an empty text.
    EXPECT_EQ(SchemaEventoToStr(schNfe), QString());
}

TEST(NFeEventCodes, RegistryUnderTheDocumentKind_ReadsNFeCodes)
{
    RegistrarEventosNFe(); // the registry holds the NF-e converter already; this changes nothing
    bool ok = false;
    // The kind is written "nfe", "NFE" and "NFe" in this test, because letter case must not matter
    // when the converter is looked up.
    EXPECT_EQ(StrToTpEventoDFe(ok, u"110130"_s, u"nfe"_s), teComprEntregaNFe);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpEventoDFe(ok, u"110111"_s, u"NFE"_s), teCancelamento);
    EXPECT_EQ(StrToTpEventoDFe(ok, u"123456"_s, u"NFe"_s), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(NFeEventAnswer, NewAnswerIsEmptyAndTheListOwnsItsEntries)
{
    TRetInfEventoCollection lista;
    // Refers to the entry inside the list, so it must not be used after lista.Clear() below.
    TRetInfEvento &r = lista.New()->RetInfEvento;
    EXPECT_TRUE(r.Id.isEmpty());
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.nSeqEvento, 0);
    EXPECT_EQ(r.tpEvento, teNaoMapeado);
    EXPECT_TRUE(r.chNFePend.isEmpty());
    EXPECT_TRUE(r.dhRegEvento.isNull());
    r.chNFePend << u"3518"_s;
    r.cStat = 135;
    TRetInfEventoCollection copia = lista;
    // Clearing the source after the copy shows that the copy has entries of its own.
    lista.Clear();
    ASSERT_EQ(copia.Count(), 1);
    EXPECT_EQ(copia[0].RetInfEvento.cStat, 135);
    EXPECT_EQ(copia[0].RetInfEvento.chNFePend, QStringList{u"3518"_s});
}

} // namespace
