// Every published NF-e, authorised (nfeProc) and bare (its NFe alone), and every variant of it that lacks one of the elements the NF-e schema lets
// out (minOccurs="0" in the layout's XSD, found by following the schema's declarations), read and
// written back: the output validates and holds the same elements with the same values as the
// variant that went in. A variant the schema refuses is no document and is not tried.
#include "support/nfe/IdaEVoltaNFe.h"

#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <iostream>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

const esquemas::Declaracoes &declaracoes()
{
    const QString pasta = esquemas::pastaEsquemas() + u"/nfe-pl010/"_s;
    static const esquemas::Declaracoes xsd(
        {pasta + u"procNFe_v4.00.xsd"_s, pasta + u"nfe_v4.00.xsd"_s, pasta + u"leiauteNFe_v4.00.xsd"_s});
    return xsd;
}

// The elements of the document in document order.
QList<xmlNode *> elementosDe(xmlDoc *doc)
{
    QList<xmlNode *> lista;
    const auto visitar = [&](auto &&self, xmlNode *no) -> void {
        for (; no; no = no->next) {
            if (no->type != XML_ELEMENT_NODE)
                continue;
            lista << no;
            self(self, no->children);
        }
    };
    visitar(visitar, xmlDocGetRootElement(doc));
    return lista;
}

QString nome(const xmlNode *no)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(no->name));
}

// The local names from the root, for the schema; with a sibling's position, for the reader of
// a failure ("nfeProc/NFe/infNFe/det[2]/prod/vDesc").
QStringList nomes(const xmlNode *no)
{
    QStringList caminho;
    for (; no && no->type == XML_ELEMENT_NODE; no = no->parent)
        caminho.prepend(nome(no));
    return caminho;
}
QString caminhoLegivel(const xmlNode *no)
{
    QStringList partes;
    for (; no && no->type == XML_ELEMENT_NODE; no = no->parent) {
        int antes = 0, mesmo = 0;
        for (const xmlNode *irmao = no->parent ? no->parent->children : no; irmao; irmao = irmao->next) {
            if (irmao->type != XML_ELEMENT_NODE || xmlStrcmp(irmao->name, no->name) != 0)
                continue;
            ++mesmo;
            if (irmao == no)
                antes = mesmo;
        }
        partes.prepend(mesmo > 1 ? nome(no) + u'[' + QString::number(antes) + u']' : nome(no));
    }
    return partes.join(u'/');
}

QByteArray texto(xmlDoc *doc)
{
    xmlChar *bytes = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc, &bytes, &tamanho, "UTF-8");
    const QByteArray r(reinterpret_cast<const char *>(bytes), tamanho);
    xmlFree(bytes);
    return r;
}

// The document without its `indice`-th element (none with -1).
QByteArray variante(xmlDoc *original, qsizetype indice)
{
    Documento copia(xmlCopyDoc(original, 1), xmlFreeDoc);
    if (indice >= 0) {
        xmlNode *no = elementosDe(copia.get()).at(indice);
        xmlUnlinkNode(no);
        xmlFreeNode(no);
    }
    return texto(copia.get());
}

struct Amostra {
    QString arquivo;
    bool soNFe; // the NFe element alone, as an issuer keeps it before authorisation
};

void PrintTo(const Amostra &a, std::ostream *os)
{
    *os << a.arquivo.toStdString() << (a.soNFe ? " (NFe)" : " (nfeProc)");
}

QString rotulo(const Amostra &a)
{
    return u"NFe"_s + a.arquivo.section(u'-', 0, 0) + (a.soNFe ? u"_NFe"_s : u"_nfeProc"_s);
}

QList<Amostra> amostras()
{
    QList<Amostra> lista;
    for (const QString &arquivo : idavolta::amostras())
        lista << Amostra{arquivo, false} << Amostra{arquivo, true};
    return lista;
}

// The published document, or its NFe element as a document of its own.
Documento documento(const Amostra &a)
{
    const QByteArray fonte = idavolta::lerAmostra(a.arquivo).toUtf8();
    Documento doc(xmlReadMemory(fonte.constData(), int(fonte.size()), nullptr, "UTF-8", XML_PARSE_NONET), xmlFreeDoc);
    if (!doc || !a.soNFe)
        return doc;
    for (xmlNode *no : elementosDe(doc.get())) {
        if (nome(no) != u"NFe")
            continue;
        Documento soNFe(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
        xmlDocSetRootElement(soNFe.get(), xmlDocCopyNode(no, soNFe.get(), 1));
        return soNFe;
    }
    return Documento(nullptr, xmlFreeDoc);
}

class NFeVariantesIdaEVolta : public testing::TestWithParam<Amostra> {};

TEST_P(NFeVariantesIdaEVolta, EachVariantWithoutAnOptionalElement_ComesBackValidAndEqual)
{
    const Amostra amostra = GetParam();
    const esquemas::Validador &esquema = amostra.soNFe ? idavolta::esquemaNFe() : idavolta::esquemaProc();
    const Documento doc = documento(amostra);
    ASSERT_TRUE(doc) << amostra.arquivo.toStdString();
    const QList<xmlNode *> todos = elementosDe(doc.get());
    QList<qsizetype> opcionais{-1}; // the published document itself first
    for (qsizetype i = 0; i < todos.size(); ++i)
        if (declaracoes().opcional(nomes(todos[i])))
            opcionais << i;
    ASSERT_GT(opcionais.size(), 1) << "nenhum elemento opcional encontrado no esquema";

    int variantes = 0, recusadas = 0, diferentes = 0;
    for (const qsizetype indice : opcionais) {
        const QByteArray entrada = variante(doc.get(), indice);
        const QString qual = indice < 0 ? u"(publicada)"_s : u"sem "_s + caminhoLegivel(todos[indice]);
        if (!esquema.erros(entrada).isEmpty()) {
            ASSERT_GE(indice, 0) << "a nota publicada não valida";
            ++recusadas;
            continue;
        }
        ++variantes;
        const idavolta::Escrita saida = idavolta::reescrever(QString::fromUtf8(entrada));
        const QStringList erros = esquema.erros(saida.xml.toUtf8());
        const QStringList origem = idavolta::elementos(QString::fromUtf8(entrada));
        const QStringList escrito = idavolta::elementos(saida.xml);
        if (indice < 0)
            testsupport::guardaArtefato(u"nfe-idavolta/"_s + rotulo(amostra) + u".xml"_s, saida.xml.toUtf8());
        if (erros.isEmpty() && origem == escrito)
            continue;
        ++diferentes;
        testsupport::guardaArtefato(u"invalid/nfe-idavolta/"_s + rotulo(amostra) + u'-' + QString::number(indice) +
                                        u".xml"_s,
                                    saida.xml.toUtf8());
        ADD_FAILURE() << qual.toStdString() << "\n  esquema: " << erros.join(u"; "_s).toStdString() << '\n'
                      << idavolta::diferencas(origem, escrito).toStdString();
    }
    std::cout << rotulo(amostra).toStdString() << ": " << opcionais.size() - 1 << " elementos opcionais, " << variantes - 1
              << " variantes válidas (" << recusadas << " recusadas pelo esquema), " << diferentes << " diferentes\n";
    RecordProperty("variantes", variantes - 1);
    RecordProperty("diferentes", diferentes);
}

INSTANTIATE_TEST_SUITE_P(Amostras, NFeVariantesIdaEVolta, testing::ValuesIn(amostras()),
                         [](const testing::TestParamInfo<Amostra> &info) { return rotulo(info.param).toStdString(); });

} // namespace
