// TElementosLidos: the element paths of a fiscal XML text, gathered in one pass.
#include "documents/dfe/ElementosLidos.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <vector>

namespace dfe {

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

// Gathers the paths of one document into one text and a set of views of it; each path is made
// from its parent's, which is already in that text.
class TColetaCaminhos {
public:
    struct Lugar {
        qsizetype inicio = 0;
        qsizetype tamanho = 0;
    };

    TColetaCaminhos(QString &texto, QSet<QStringView> &caminhos, qsizetype elementos = 0)
        : m_texto(texto), m_caminhos(caminhos)
    {
        m_lugares.reserve(size_t(elementos));
        m_texto.reserve(elementos * 24);
    }

    // The path of the element `nome` that is the `posicao`-th of its name under `pai`.
    Lugar acrescenta(Lugar pai, const QString &nome, int posicao)
    {
        QString &texto = m_texto;
        const Lugar lugar{texto.size(), 0};
        if (pai.tamanho > 0) {
            texto.append(texto.constData() + pai.inicio, pai.tamanho); // its own text: Qt copies it first
            texto += u'/';
        }
        texto += nome;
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
        const QStringView texto(m_texto);
        m_caminhos.reserve(qsizetype(m_lugares.size()));
        for (const Lugar &l : m_lugares)
            m_caminhos.insert(texto.mid(l.inicio, l.tamanho));
    }

private:
    QString &m_texto;
    QSet<QStringView> &m_caminhos;
    std::vector<Lugar> m_lugares;
};

// How many children of each name a group has had so far (a name by its address or number: one
// key is one name).
template <typename Chave>
struct Irmaos {
    QVarLengthArray<std::pair<Chave, int>, 16> filhos;
    int proxima(Chave nome)
    {
        for (auto &[n, quantos] : filhos)
            if (n == nome)
                return ++quantos;
        filhos.append({nome, 1});
        return 1;
    }
};

// One pass of libxml2's streaming parser over the text: each element's path is made from its
// parent's as it opens. A fault anywhere stops the parse and clears the record. Names are the
// parser's own interned strings: one address is one name.
struct Coleta {
    struct Nivel {
        TColetaCaminhos::Lugar caminho;
        Irmaos<const xmlChar *> irmaos;
    };
    TColetaCaminhos *caminhos = nullptr;
    QList<Nivel> pilha{Nivel{}};
    QHash<const xmlChar *, QString> nomes;
    bool erro = false;

    const QString &nomeDe(const xmlChar *nome)
    {
        auto it = nomes.find(nome);
        if (it == nomes.end())
            it = nomes.insert(nome, QString::fromUtf8(reinterpret_cast<const char *>(nome)));
        return *it;
    }

    static void abre(void *ctx, const xmlChar *local, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                     const xmlChar **)
    {
        auto *c = static_cast<Coleta *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        Nivel &pai = c->pilha.last();
        const TColetaCaminhos::Lugar caminho =
            c->caminhos->acrescenta(pai.caminho, c->nomeDe(local), pai.irmaos.proxima(local));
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
    TColetaCaminhos caminhos(lidos.m_texto, lidos.m_caminhos);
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

TElementosLidos TElementosLidos::DosElementos(std::vector<Elemento> elementos, QStringList nomes)
{
    TElementosLidos lidos;
    if (elementos.empty())
        return lidos;
    lidos.m_daArvore = std::make_shared<DaArvore>();
    lidos.m_daArvore->elementos = std::move(elementos);
    lidos.m_daArvore->nomes = std::move(nomes);
    return lidos;
}

bool TElementosLidos::Contem(const QString &caminho) const
{
    if (!m_daArvore)
        return m_caminhos.contains(QStringView(caminho));
    DaArvore &a = *m_daArvore;
    std::call_once(a.feito, [&a] {
        struct Nivel {
            TColetaCaminhos::Lugar caminho;
            Irmaos<int> irmaos;
        };
        // The open groups of the element in hand, the document itself below the root.
        std::vector<Nivel> pilha(1);
        TColetaCaminhos coleta(a.texto, a.caminhos, qsizetype(a.elementos.size()));
        for (const Elemento &e : a.elementos) {
            pilha.resize(size_t(e.profundidade) + 1);
            Nivel &pai = pilha.back();
            const TColetaCaminhos::Lugar lugar = coleta.acrescenta(pai.caminho, a.nomes.at(e.nome), pai.irmaos.proxima(e.nome));
            pilha.push_back(Nivel{lugar, {}});
        }
        coleta.conclui();
        a.elementos = {};
        a.nomes.clear();
    });
    return a.caminhos.contains(QStringView(caminho));
}

} // namespace dfe
