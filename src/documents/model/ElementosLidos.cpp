// TElementosLidos: the element paths of a fiscal XML text, gathered in one pass.
#include "documents/model/ElementosLidos.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <vector>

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

// Gathers the paths of one document into the record's text; each path is made from its parent's,
// which is already in that text. Names are the parser's own interned strings: one address is one
// name.
class TColetaCaminhos {
public:
    struct Lugar {
        qsizetype inicio = 0;
        qsizetype tamanho = 0;
    };

    explicit TColetaCaminhos(TElementosLidos &lidos, qsizetype elementos = 0) : m_lidos(lidos)
    {
        m_lugares.reserve(size_t(elementos));
        m_lidos.m_texto.reserve(elementos * 24);
    }

    // The path of the element `nome` that is the `posicao`-th of its name under `pai`.
    Lugar acrescenta(Lugar pai, const xmlChar *nome, int posicao)
    {
        QString &texto = m_lidos.m_texto;
        const Lugar lugar{texto.size(), 0};
        if (pai.tamanho > 0) {
            texto.append(texto.constData() + pai.inicio, pai.tamanho); // its own text: Qt copies it first
            texto += u'/';
        }
        texto += nomeDe(nome);
        if (posicao > 1) {
            char numero[12];
            texto += u'[';
            texto += QLatin1StringView(numero, std::to_chars(numero, numero + sizeof numero, posicao).ptr);
            texto += u']';
        }
        m_lugares.push_back({lugar.inicio, texto.size() - lugar.inicio});
        return m_lugares.back();
    }

    // The views, once the text is complete (it no longer moves).
    void conclui()
    {
        const QStringView texto(m_lidos.m_texto);
        m_lidos.m_caminhos.reserve(qsizetype(m_lugares.size()));
        for (const Lugar &l : m_lugares)
            m_lidos.m_caminhos.insert(texto.mid(l.inicio, l.tamanho));
    }

private:
    const QString &nomeDe(const xmlChar *nome)
    {
        auto it = m_nomes.find(nome);
        if (it == m_nomes.end())
            it = m_nomes.insert(nome, QString::fromUtf8(reinterpret_cast<const char *>(nome)));
        return *it;
    }

    TElementosLidos &m_lidos;
    std::vector<Lugar> m_lugares;
    QHash<const xmlChar *, QString> m_nomes;
};

namespace {

// How many children of each name a group has had so far.
struct Irmaos {
    QVarLengthArray<std::pair<const xmlChar *, int>, 16> filhos;
    int proxima(const xmlChar *nome)
    {
        for (auto &[n, quantos] : filhos)
            if (n == nome)
                return ++quantos;
        filhos.append({nome, 1});
        return 1;
    }
};

// One pass of libxml2's streaming parser over the text: each element's path is made from its
// parent's as it opens. A fault anywhere stops the parse and clears the record.
struct Coleta {
    struct Nivel {
        TColetaCaminhos::Lugar caminho;
        Irmaos irmaos;
    };
    TColetaCaminhos *caminhos = nullptr;
    QList<Nivel> pilha{Nivel{}};
    bool erro = false;

    static void abre(void *ctx, const xmlChar *local, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                     const xmlChar **)
    {
        auto *c = static_cast<Coleta *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        Nivel &pai = c->pilha.last();
        const TColetaCaminhos::Lugar caminho = c->caminhos->acrescenta(pai.caminho, local, pai.irmaos.proxima(local));
        c->pilha.append(Nivel{caminho, {}});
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

void caminhosDosFilhos(const _xmlNode *pai, TColetaCaminhos::Lugar caminhoPai, TColetaCaminhos &coleta)
{
    Irmaos irmaos;
    for (const _xmlNode *e = pai->children; e; e = e->next) {
        if (e->type != XML_ELEMENT_NODE)
            continue;
        caminhosDosFilhos(e, coleta.acrescenta(caminhoPai, e->name, irmaos.proxima(e->name)), coleta);
    }
}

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
    TColetaCaminhos caminhos(lidos);
    Coleta coleta;
    coleta.caminhos = &caminhos;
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
    if (!bemFormado) {
        lidos.Limpar();
        return lidos;
    }
    caminhos.conclui();
    return lidos;
}

TElementosLidos TElementosLidos::DaArvore(const _xmlNode *raiz, qsizetype elementos)
{
    TElementosLidos lidos;
    TColetaCaminhos coleta(lidos, elementos);
    caminhosDosFilhos(raiz, coleta.acrescenta({}, raiz->name, 1), coleta);
    coleta.conclui();
    return lidos;
}

} // namespace docfiscal
