// TElementosLidos: the element paths of a fiscal XML text, gathered in one pass.
#include "documents/model/ElementosLidos.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <libxml/parser.h>

#include <charconv>

namespace docfiscal {

QString TElementosLidos::Caminho(const QString &pai, const QString &nome, int posicao)
{
    if (pai.isEmpty() && posicao <= 1)
        return nome;
    // Made in one allocation: a document read gives one path per element.
    char numero[12];
    const int digitos = posicao > 1 ? int(std::to_chars(numero, numero + sizeof numero, posicao).ptr - numero) : 0;
    QString caminho;
    caminho.reserve(pai.size() + 1 + nome.size() + digitos + 2);
    if (!pai.isEmpty()) {
        caminho += pai;
        caminho += u'/';
    }
    caminho += nome;
    if (digitos > 0) {
        caminho += u'[';
        caminho += QLatin1StringView(numero, digitos);
        caminho += u']';
    }
    return caminho;
}

namespace {

// One pass of libxml2's streaming parser over the text: each element's path is made from its
// parent's as it opens. A fault anywhere stops the parse and clears the record.
struct Coleta {
    struct Nivel {
        QString caminho;
        // How many children of each name so far; names are the parser's own interned strings,
        // so one pointer is one name.
        QVarLengthArray<std::pair<const xmlChar *, int>, 8> filhos;
        int proxima(const xmlChar *nome)
        {
            for (auto &[n, quantos] : filhos)
                if (n == nome)
                    return ++quantos;
            filhos.append({nome, 1});
            return 1;
        }
    };
    QSet<QString> *caminhos = nullptr;
    QList<Nivel> pilha{Nivel{}};
    QHash<const xmlChar *, QString> nomes;
    bool erro = false;

    const QString &nome(const xmlChar *local)
    {
        auto it = nomes.find(local);
        if (it == nomes.end())
            it = nomes.insert(local, QString::fromUtf8(reinterpret_cast<const char *>(local)));
        return *it;
    }

    static void abre(void *ctx, const xmlChar *local, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                     const xmlChar **)
    {
        auto *c = static_cast<Coleta *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        Nivel &pai = c->pilha.last();
        const int posicao = pai.proxima(local);
        QString caminho = TElementosLidos::Caminho(pai.caminho, c->nome(local), posicao);
        c->caminhos->insert(caminho);
        c->pilha.append(Nivel{std::move(caminho), {}});
    }
    static void fecha(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        auto *c = static_cast<Coleta *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        c->pilha.removeLast();
    }
    static void falha(void *ctx, const char *, ...)
    {
        static_cast<Coleta *>(static_cast<xmlParserCtxtPtr>(ctx)->_private)->erro = true;
    }
};

} // namespace

TElementosLidos TElementosLidos::DoTexto(const QString &xml)
{
    TElementosLidos lidos;
    const QByteArray bytes = xml.toUtf8();
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Coleta::abre;
    sax.endElementNs = &Coleta::fecha;
    sax.error = &Coleta::falha;
    sax.fatalError = &Coleta::falha;
    Coleta coleta;
    coleta.caminhos = &lidos.m_caminhos;
    xmlParserCtxtPtr ctx = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!ctx)
        return lidos;
    ctx->_private = &coleta;
    // Nothing from outside the text: no network, no entity expansion, no DTD loading.
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    const int resultado = xmlParseChunk(ctx, bytes.constData(), int(bytes.size()), 1);
    const bool bemFormado = resultado == 0 && ctx->wellFormed && !coleta.erro;
    xmlFreeParserCtxt(ctx);
    // A record of half a document would leave out what the text had after the fault.
    if (!bemFormado)
        lidos.Limpar();
    return lidos;
}

namespace {

// The paths of the children of `pai`, each from its parent's: names are the parse's own interned
// strings, so one address is one name.
void caminhosDosFilhos(const _xmlNode *pai, const QString &caminhoPai, QSet<QString> &caminhos,
                       QHash<const xmlChar *, QString> &nomes)
{
    QVarLengthArray<std::pair<const xmlChar *, int>, 16> filhos;
    for (const _xmlNode *e = pai->children; e; e = e->next) {
        if (e->type != XML_ELEMENT_NODE)
            continue;
        int posicao = 0;
        for (auto &[n, quantos] : filhos)
            if (n == e->name)
                posicao = ++quantos;
        if (posicao == 0) {
            filhos.append({e->name, 1});
            posicao = 1;
        }
        auto nome = nomes.find(e->name);
        if (nome == nomes.end())
            nome = nomes.insert(e->name, QString::fromUtf8(reinterpret_cast<const char *>(e->name)));
        const QString caminho = TElementosLidos::Caminho(caminhoPai, *nome, posicao);
        caminhos.insert(caminho);
        caminhosDosFilhos(e, caminho, caminhos, nomes);
    }
}

} // namespace

TElementosLidos TElementosLidos::DaArvore(const _xmlNode *raiz, qsizetype elementos)
{
    TElementosLidos lidos;
    lidos.m_caminhos.reserve(elementos);
    QHash<const xmlChar *, QString> nomes;
    const QString caminho = QString::fromUtf8(reinterpret_cast<const char *>(raiz->name));
    lidos.m_caminhos.insert(caminho);
    caminhosDosFilhos(raiz, caminho, lidos.m_caminhos, nomes);
    return lidos;
}

} // namespace docfiscal
