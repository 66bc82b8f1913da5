// The document import into the manifest being keyed: transmitted road CT-e and authorised NF-e by
// number, the hand-written CT-e and NF-e files through their components, on embedded Firebird.
// The route and kind follow the last document, the totals cover every document, a recipient is
// found or created with its dotted CPF/CNPJ and 8-digit postal code, and each refusal leaves the
// manifest and the registry as they were.
#include "ImportarDados.h"
#include "MDFeFixture.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "transport/CadMDFe.h"
#include "transport/ImportarMDFe.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using transport::TCadMDFe;
using transport::TImportarMDFe;

// Imports documents into a manifest held in memory and checks the manifest, the recipients' table
// and the message given. A test seeds rows or copies a file, calls importa, then reads the header
// through campo, the documents through Documentos and the recipient through destinatario. For a
// refusal, retrato is taken before and after and the two must be equal. moeda builds the expected
// amounts from decimal text, so no binary rounding enters the comparisons.
base::Currency moeda(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

// The keys inside the two hand-written files. Digits 26 to 34 are the document's number: 000000123
// here gives the Numero 123 that the tests expect, and 000000321 in the NF-e key gives 321.
const QString kChaveCTeXml = u"35260311222333000181570010000001231000001236"_s;
const QString kChaveNFeXml = u"35260311444777000161550010000003211100003213"_s;

class ImportarMDFe : public MDFeTest {
protected:
    void SetUp() override
    {
        // The base comes first because it creates dm, which the manifest is built on; Novo then
        // opens a blank manifest for the imports to fill.
        MDFeTest::SetUp();
        manifesto_ = std::make_unique<TCadMDFe>(*dados, *dm);
        manifesto_->Novo();
    }
    // A road CT-e of company 1 in status `situacao`, from São Paulo to `uf`/`cidade`.
    QString cte(int numero, const QString &situacao, const QString &uf, int cidade, const char *valor, const char *qtd,
                int destinatario = 1)
    {
        // 25 fixed digits, the number in 9, a 1, the number in 8 and a closing 0 make 44 digits.
        // The last digit is a constant, not calculated from the others.
        const QString chave = u"3526031122233300018157001"_s + QString::number(numero).rightJustified(9, u'0') + u'1' +
                              QString::number(numero).rightJustified(8, u'0') + u'0';
        // The number also serves as CODIGO, so each call in a test needs a number of its own, and
        // the company is 1 in each row.
        executa(u"insert into CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, TIPO, SITUACAO, CHAVE, FKTRANSPORTADOR,"
                " UFINI, CODMUNINI, UFFIM, CODMUNFIM, FK_DESTINATARIO, VALOR_CARGA, QTD) values (:N, 1, :N, 1, 57, 'RODO',"
                " :S, :K, 1, 'SP', 3550308, :UF, :CID, :D, :V, :Q)"_s,
                {{u"N"_s, numero},
                 {u"S"_s, situacao},
                 {u"K"_s, chave},
                 {u"UF"_s, uf},
                 {u"CID"_s, cidade},
                 {u"D"_s, destinatario},
                 {u"V"_s, QString::fromLatin1(valor)},
                 {u"Q"_s, QString::fromLatin1(qtd)}});
        return chave;
    }
    // Two notes made with the defaults share customer 80 and its CNPJ, and so the recipient. The
    // total equals the single line, 1 x 2000.00.
    NotaEmitida nota(int numero, int cliente = 80, const QString &cnpj = u"45.987.654/0001-10"_s)
    {
        NotaEmitida n;
        n.codigo = numero;
        n.numero = numero;
        n.cliente = cliente;
        n.cnpjCliente = cnpj;
        n.total = u"2000.00"_s;
        n.pesoL = u"310.250"_s;
        n.itens = {{10, u"1"_s, u"2000.00"_s}};
        return n;
    }
    // A new importer for each call, so nothing passes from one import to the next except through
    // the manifest and the database. `texto` is the document's number, or the file's path when
    // `xml` is true.
    transport::ResultadoImportacao importa(const QString &tipo, bool xml, const QString &texto, int empresa = 1)
    {
        return TImportarMDFe(*dados, *manifesto_).Importa(tipo, xml, empresa, texto);
    }
    // Compares the stored text exactly, so finding a row by the dotted document also proves that
    // the dots were stored. Without a match the map is empty.
    QVariantMap destinatario(const QString &cnpj)
    {
        return core::linha(dados->Conexao, u"select * from CTE_DESTINATARIO where CNPJ = :C"_s, {{u"C"_s, cnpj}});
    }
    QVariant campo(const char *coluna) const { return manifesto_->Campo(QString::fromLatin1(coluna)); }
    // What a refused import must leave untouched: the manifest in memory and the registry.
    QVariantMap retrato()
    {
        // The added entries start with # to stay apart from the header's column names, and one
        // comparison of maps then covers the header and both counts.
        QVariantMap r = manifesto_->Cabecalho();
        r[u"#documentos"_s] = int(manifesto_->Documentos().size());
        // Only the number of recipients is kept: one added or removed shows up, a change inside an
        // existing row does not.
        r[u"#destinatarios"_s] = contaLinhas(u"select 1 from CTE_DESTINATARIO"_s);
        return r;
    }

    // A pointer, since the manifest can be built only after the base's SetUp has created dm.
    std::unique_ptr<TCadMDFe> manifesto_;
};

TEST_F(ImportarMDFe, TwoCTeByNumberGiveTwoDocumentsTheSecondRouteAndTheSumOfBoth)
{
    // The two CT-e end in different states and cities, so the route fields show which of them was
    // applied last.
    const QString a = cte(41, u"T"_s, u"RJ"_s, 3304557, "1000.10", "120.500");
    const QString b = cte(42, u"T"_s, u"MG"_s, 3106200, "2500.00", "80.250", 3);
    ASSERT_TRUE(importa(u"CTE"_s, false, u"41"_s).importado);
    const transport::ResultadoImportacao r = importa(u"CTE"_s, false, u"42"_s);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();

    const auto &docs = manifesto_->Documentos();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].Chave, a);
    EXPECT_EQ(docs[1].Chave, b);
    EXPECT_EQ(docs[1].Numero, 42);
    EXPECT_EQ(docs[1].Destinatario, 3);
    EXPECT_EQ(docs[1].Valor, moeda("2500.00"));
    EXPECT_EQ(docs[1].Peso, moeda("80.250"));
    EXPECT_EQ(campo("QTD_CTE").toInt(), 2);
    // 1000.10 + 2500.00 is 3500.10, and the weights below add up in the same way: 120.500 + 80.250
    // is 200.750.
    EXPECT_EQ(campo("VALOR_CARGA").value<base::Currency>(), moeda("3500.10"));
    EXPECT_EQ(campo("QTD_CARGA").value<base::Currency>(), moeda("200.750"));
    EXPECT_EQ(campo("UNIDADE_CARGA").toString(), u"1"_s);
    EXPECT_EQ(campo("TIPO_MDFE").toString(), u"CTE"_s);
    EXPECT_EQ(campo("CARGA_PROPRIA").toString(), u"S"_s);
    EXPECT_EQ(campo("FK_TRANSPORTADOR").toInt(), 1);
    EXPECT_EQ(campo("UF_INICIO").toString(), u"SP"_s);
    EXPECT_EQ(campo("ID_ORIGEM").toInt(), 3550308);
    EXPECT_EQ(campo("UF_FIM").toString(), u"MG"_s);
    EXPECT_EQ(campo("ID_DESTINO").toInt(), 3106200);
    EXPECT_TRUE(manifesto_->GravarHabilitado());

    // "Gravar" stores both documents with the manifest.
    manifesto_->AlteraCampo(u"PLACA"_s, kPlaca);
    manifesto_->AlteraCampo(u"PRODUTO_PREDOMINANTE"_s, u"ELETRODOMESTICOS"_s);
    manifesto_->Gravar();
    // The count below filters on this code, so the test stops here if the manifest got none.
    ASSERT_GT(manifesto_->Codigo(), 0);
    EXPECT_EQ(contaLinhas(u"select 1 from MDFE_DETALHE where FK_MDFE_MASTER = :M"_s, {{u"M"_s, manifesto_->Codigo()}}), 2);
}

TEST_F(ImportarMDFe, TheTotalsCoverTheDocumentsAlreadyInTheManifest)
{
    // manifesto() is the base's method that stores a manifest and returns its code; manifesto_ is
    // the one being edited, which then opens it. It is stored as NFE because a manifest with CT-e
    // documents would refuse the note.
    const int m = manifesto({{u"TIPO_MDFE"_s, u"NFE"_s}});
    documento(m, 1, 11);
    documento(m, 3, 12);
    manifesto_->Abre(m);
    // Summed before the import from the documents themselves. documento stores 5000 for each, so
    // this is 10000.
    const base::Currency valorAntes = [&] {
        base::Currency v;
        for (const auto &d : manifesto_->Documentos())
            v += d.Valor;
        return v;
    }();
    emiteNota(dados->Conexao, nota(900));
    ASSERT_TRUE(importa(u"NFE"_s, false, u"900"_s).importado);
    EXPECT_EQ(manifesto_->Documentos().size(), 3);
    // The stored header already says 3 with only two documents behind it. Counting the documents
    // gives 2 + 1 = 3, while adding one to the header would give 4.
    EXPECT_EQ(campo("QTD_CTE").toInt(), 3);
    // 10000 + 2000.00 is 12000.00. The header was stored with 15000.50, so a total built on top of
    // it would be 17000.50 and fail here.
    EXPECT_EQ(campo("VALOR_CARGA").value<base::Currency>(), valorAntes + moeda("2000.00"));
}

TEST_F(ImportarMDFe, AnNFeByNumberCreatesItsRecipientOnceAndCarriesItsNetWeight)
{
    const QString chave = emiteNota(dados->Conexao, nota(910));
    NotaEmitida outra = nota(911, 80, u"45987654000110"_s);
    outra.cepCliente = u"1310100"_s;
    // Both notes belong to customer 80, so this call overwrites the customer before either import
    // runs. Both imports therefore read the CNPJ without dots and the 7-digit postal code 1310100,
    // and the dotted CNPJ and 01310100 expected below are the importer's work.
    emiteNota(dados->Conexao, outra);
    const int antes = contaLinhas(u"select 1 from CTE_DESTINATARIO"_s);
    ASSERT_TRUE(importa(u"NFE"_s, false, u"910"_s).importado);
    // The new recipient is committed at once: a rollback after the import keeps it.
    dados->Conexao.rollback();

    const QVariantMap d = destinatario(u"45.987.654/0001-10"_s);
    ASSERT_FALSE(d.isEmpty());
    // The accented word is the recipient's own form; emiteNota stores the customer's TIPO as
    // JURIDICA, without the accent.
    EXPECT_EQ(d.value(u"PESSOA"_s).toString(), u"JURÍDICA"_s);
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"01310100"_s);
    EXPECT_EQ(d.value(u"FK_EMPRESA"_s).toInt(), 1);
    EXPECT_EQ(manifesto_->Documentos()[0].Chave, chave);
    EXPECT_EQ(manifesto_->Documentos()[0].Destinatario, d.value(u"CODIGO"_s).toInt());
    EXPECT_EQ(manifesto_->Documentos()[0].Peso, moeda("310.250"));
    EXPECT_EQ(campo("TIPO_MDFE").toString(), u"NFE"_s);
    EXPECT_EQ(campo("UF_FIM").toString(), u"RJ"_s);
    EXPECT_EQ(campo("ID_DESTINO").toInt(), 3304557);

    ASSERT_TRUE(importa(u"NFE"_s, false, u"911"_s).importado);
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DESTINATARIO"_s), antes + 1) << "the second import reuses the recipient";
    EXPECT_EQ(manifesto_->Documentos()[1].Destinatario, d.value(u"CODIGO"_s).toInt());
    // Two notes of 310.250 each.
    EXPECT_EQ(campo("QTD_CARGA").value<base::Currency>(), moeda("620.500"));
}

TEST_F(ImportarMDFe, EachRefusalSaysWhyAndLeavesTheManifestAsItWas)
{
    // One CT-e for each status that is refused. Number 54 has the accepted status T, so its case
    // below can fail only because of the company asked for.
    cte(51, u"A"_s, u"RJ"_s, 3304557, "10", "1");
    cte(52, u"C"_s, u"RJ"_s, 3304557, "10", "1");
    cte(53, u"I"_s, u"RJ"_s, 3304557, "10", "1");
    cte(54, u"T"_s, u"RJ"_s, 3304557, "10", "1");
    NotaEmitida cancelada = nota(920);
    cancelada.situacao = u"3"_s;
    emiteNota(dados->Conexao, cancelada);
    // A separate customer, 81, because emiteNota would otherwise put this 3-digit document on the
    // customer that the other notes share.
    emiteNota(dados->Conexao, nota(921, 81, u"123"_s));
    emiteNota(dados->Conexao, nota(922));
    // One digit more turns the file's 11-digit CPF into 12 digits, the length of neither a CPF nor
    // a CNPJ.
    const QString doze = arquivoDeDados(u"cte-importacao.xml"_s, pasta.path(), u"doze.xml"_s,
                                        {{u"<CPF>52998224725</CPF>"_s, u"<CPF>529982247250</CPF>"_s}});

    const QString naoTransmitido = u"CTe não foi encontrada ou não foi transmitido!"_s;
    // `empresa` stands last and has a default, so only the case about another company has to give
    // it.
    struct Caso {
        const char *nome;
        QString tipo;
        bool xml;
        QString texto, mensagem;
        int empresa = 1;
    };
    // The two kinds of file answer differently when the path does not exist, so each has its own
    // case and message.
    const Caso casos[] = {
        {"open CT-e", u"CTE"_s, false, u"51"_s, naoTransmitido},
        {"cancelled CT-e", u"CTE"_s, false, u"52"_s, naoTransmitido},
        {"voided CT-e", u"CTE"_s, false, u"53"_s, naoTransmitido},
        {"no such CT-e", u"CTE"_s, false, u"59"_s, naoTransmitido},
        {"blank CT-e number", u"CTE"_s, false, QString(), naoTransmitido},
        {"another company's CT-e", u"CTE"_s, false, u"54"_s, naoTransmitido, 2},
        {"no such NF-e", u"NFE"_s, false, u"929"_s, u"Nota não foi encontrada!"_s},
        {"cancelled NF-e", u"NFE"_s, false, u"920"_s, u"A Nota 920 não está autorizada (CANCELADA) e não pode ser importada!"_s},
        {"customer document of 3 digits", u"NFE"_s, false, u"921"_s, transport::MensagemDocumentoInvalido(u"123"_s)},
        {"missing CT-e file", u"CTE"_s, true, pasta.file(u"nada.xml"_s), u"Arquivo não encontrado!"_s},
        {"missing NF-e file", u"NFE"_s, true, pasta.file(u"nada.xml"_s), u"Arquivo Inválido!"_s},
        {"CT-e recipient of 12 digits", u"CTE"_s, true, doze, transport::MensagemDocumentoInvalido(u"529982247250"_s)},
    };
    // The portrait is taken anew for each case, and the checks don't stop the loop, so one failing
    // case neither hides nor spoils the others; its name is printed with the failure.
    for (const Caso &c : casos) {
        const QVariantMap antes = retrato();
        const transport::ResultadoImportacao r = importa(c.tipo, c.xml, c.texto, c.empresa);
        EXPECT_FALSE(r.importado) << c.nome;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        EXPECT_TRUE(retrato() == antes) << c.nome;
    }
    EXPECT_TRUE(destinatario(u""_s).value(u"CODIGO"_s).toInt() != 0) << "the fixture's recipients without a document";
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DESTINATARIO where CNPJ = ''"_s), 2) << "none more was made";
}

TEST_F(ImportarMDFe, CTeAndNFeNeverMixInOneManifest)
{
    // Both documents are valid by themselves, so a refusal below can come only from mixing the
    // kinds.
    cte(61, u"T"_s, u"RJ"_s, 3304557, "500", "10");
    emiteNota(dados->Conexao, nota(930));
    ASSERT_TRUE(importa(u"CTE"_s, false, u"61"_s).importado);
    QVariantMap antes = retrato();
    transport::ResultadoImportacao r = importa(u"NFE"_s, false, u"930"_s);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.mensagem, u"Este MDFe já tem documentos do tipo CTE: não é possível misturar CTe e NFe no mesmo MDFe!"_s);
    EXPECT_TRUE(retrato() == antes);
    const QString nfeXml = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"nfe.xml"_s);
    EXPECT_FALSE(importa(u"NFE"_s, true, nfeXml).importado);
    EXPECT_TRUE(retrato() == antes) << "no recipient was made for the refused file either";

    // Removes the only document. The kind is then free again, although the header had been filled
    // by a CT-e.
    manifesto_->ExcluiDocumento(0);
    ASSERT_TRUE(importa(u"NFE"_s, false, u"930"_s).importado) << "an emptied manifest takes either kind";
    // The NF-e just imported changed the manifest, so the earlier portrait no longer serves for
    // the comparison.
    antes = retrato();
    // CT-e 61 was accepted at the start of this test; the NF-e now in the manifest is what makes
    // it refused.
    r = importa(u"CTE"_s, false, u"61"_s);
    EXPECT_EQ(r.mensagem, u"Este MDFe já tem documentos do tipo NFE: não é possível misturar CTe e NFe no mesmo MDFe!"_s);
    EXPECT_TRUE(retrato() == antes);
}

TEST_F(ImportarMDFe, ACTeFileBringsItsCargoValueWeightInKgAndADottedCpfRecipient)
{
    const QString arquivo = arquivoDeDados(u"cte-importacao.xml"_s, pasta.path(), u"conhecimento recebido.xml"_s);
    const transport::ResultadoImportacao r = importa(u"CTE"_s, true, arquivo);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();

    // The file holds the CPF as 11 bare digits, 52998224725; the row is found only under the
    // dotted form.
    const QVariantMap d = destinatario(u"529.982.247-25"_s);
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.value(u"PESSOA"_s).toString(), u"FÍSICA"_s);
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"03012000"_s) << "the leading zero is kept";
    EXPECT_EQ(d.value(u"UF"_s).toString(), u"MG"_s);
    EXPECT_EQ(d.value(u"ID_CIDADE"_s).toInt(), 3106200);
    const auto &doc = manifesto_->Documentos().at(0);
    EXPECT_EQ(doc.Chave, kChaveCTeXml);
    EXPECT_EQ(doc.Numero, 123);
    EXPECT_EQ(doc.Destinatario, d.value(u"CODIGO"_s).toInt());
    EXPECT_EQ(doc.Valor, moeda("9876.54"));
    // 2.25 tonnes are 2250 kg, and 1500.5 + 2250 is 3750.5.
    EXPECT_EQ(doc.Peso, moeda("3750.5")) << "1500.5 KG and 2.25 TON; the units counted weigh nothing";
    // The CT-e found by number gave carrier 1, the file gives none. A null field reads as 0 here
    // too.
    EXPECT_EQ(campo("FK_TRANSPORTADOR").toInt(), 0);
    EXPECT_EQ(campo("TIPO_MDFE").toString(), u"CTE"_s);
    EXPECT_EQ(campo("UF_FIM").toString(), u"MG"_s);
    EXPECT_EQ(campo("ID_DESTINO").toInt(), 3106200);
    EXPECT_EQ(campo("VALOR_CARGA").value<base::Currency>(), moeda("9876.54"));
    EXPECT_EQ(campo("QTD_CARGA").value<base::Currency>(), moeda("3750.5"));
}

TEST_F(ImportarMDFe, AnNFeFileBringsItsTotalNetWeightAndADottedCnpjRecipient)
{
    const QString arquivo = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"nota.xml"_s);
    // Company 2 is passed on purpose: the fixture's session is in company 1, so the recipient's
    // FK_EMPRESA shows which of the two was used.
    const transport::ResultadoImportacao r = importa(u"NFE"_s, true, arquivo, 2);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    const QVariantMap d = destinatario(u"45.987.654/0001-10"_s);
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.value(u"FK_EMPRESA"_s).toInt(), 2) << "the company chosen in the form";
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"01310100"_s);
    const auto &doc = manifesto_->Documentos().at(0);
    EXPECT_EQ(doc.Chave, kChaveNFeXml);
    EXPECT_EQ(doc.Numero, 321);
    EXPECT_EQ(doc.Valor, moeda("1234.50"));
    EXPECT_EQ(doc.Peso, moeda("150"));

    // Without a volume group there is no net weight: 0.
    const QString semVolume = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"sem-volume.xml"_s,
                                             {{u"<vol><qVol>3</qVol><esp>SACOS</esp><pesoL>150.000</pesoL><pesoB>152.500</pesoB></vol>"_s,
                                               QString()}});
    // The copy differs from the first file only in the missing volume group, so it has the same
    // key, and it still enters as a second document.
    ASSERT_TRUE(importa(u"NFE"_s, true, semVolume).importado);
    EXPECT_EQ(manifesto_->Documentos().at(1).Peso, base::Currency());
    // Twice 1234.50, one for each copy.
    EXPECT_EQ(campo("VALOR_CARGA").value<base::Currency>(), moeda("2469.00"));
}

TEST_F(ImportarMDFe, AnAuthorisedSignedNFeAsTheAuthorityReturnsItIsReadAsWell)
{
    // Read from where it lies and not through arquivoDeDados, which decodes and rewrites the text,
    // so the importer gets the signed file byte for byte.
    const QString arquivo =
        QStringLiteral(TRANSPORT_SAMPLES) + u"/nfe/35180834128745000152550010000474491454651420-nfe.xml"_s;
    const transport::ResultadoImportacao r = importa(u"NFE"_s, true, arquivo);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    const auto &doc = manifesto_->Documentos().at(0);
    EXPECT_EQ(doc.Chave, u"35180834128745000152550010000474491454651420"_s);
    // Digits 26 to 34 of the key are 000047449.
    EXPECT_EQ(doc.Numero, 47449);
    EXPECT_EQ(doc.Valor, moeda("173.01"));
    const QVariantMap d = destinatario(u"53.232.886/0001-65"_s);
    EXPECT_EQ(d.value(u"ID_CIDADE"_s).toInt(), 3522307);
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"18208123"_s);
    EXPECT_EQ(campo("UF_FIM").toString(), u"SP"_s);
}

} // namespace
} // namespace transporttest
