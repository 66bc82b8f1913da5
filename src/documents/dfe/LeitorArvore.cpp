// TLeitor on one libxml2 parse of the document: groups, fields, attributes and items are looked
// up by element, in document order, with the same results as the searches of the text.
#include "documents/dfe/Leitor.h"

#include "documents/dfe/ElementosLidos.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Currency.h"

#include <QHash>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <vector>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

bool elemento(xmlNodePtr no)
{
    return no->type == XML_ELEMENT_NODE;
}

// An element written without a prefix: the text searches look for "<name", never "<p:name".
bool semPrefixo(xmlNodePtr no)
{
    return !no->ns || !no->ns->prefix;
}

// The element after `no` in document order inside `raiz` (which holds it); `descer` false passes
// over no's own children.
xmlNodePtr proximo(xmlNodePtr no, xmlNodePtr raiz, bool descer = true)
{
    if (descer)
        for (xmlNodePtr f = no->children; f; f = f->next)
            if (elemento(f))
                return f;
    for (; no && no != raiz; no = no->parent)
        for (xmlNodePtr s = no->next; s; s = s->next)
            if (elemento(s))
                return s;
    return nullptr;
}

QByteArray nomeDoElemento(QStringView tag)
{
    // The element's name is what comes before its attributes ("det nItem=\"1\"").
    tag = TrimFiscalView(tag);
    qsizetype fim = 0;
    while (fim < tag.size() && tag.at(fim).unicode() > 0x20 && tag.at(fim) != u'>' && tag.at(fim) != u'/')
        ++fim;
    return tag.left(fim).toUtf8();
}

const xmlChar *xc(const QByteArray &b)
{
    return reinterpret_cast<const xmlChar *>(b.constData());
}

QString deUtf8(const xmlChar *s, qsizetype n)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(s), n);
}

QByteArray serializado(xmlDocPtr doc, xmlNodePtr no)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, no, 0, 0);
    QByteArray bytes(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return bytes;
}

// An element name with its letters folded, as a key hashed by its few bytes alone: names are
// short, and every field read of a new document looks one up.
struct NomeDobrado {
    QByteArray bytes;
    bool operator==(const NomeDobrado &outro) const { return bytes == outro.bytes; }
};

size_t qHash(const NomeDobrado &nome, size_t semente = 0)
{
    size_t h = 14695981039346656037ull ^ semente; // FNV-1a
    for (const char c : nome.bytes)
        h = (h ^ uchar(c)) * 1099511628211ull;
    return h;
}

quint64 proximaGeracao()
{
    static std::atomic<quint64> geracoes{0};
    return ++geracoes;
}

// The names readers ask for, by the address of their text: the readers' tags are constants and
// field tables, so a name's element name is made once per thread, and what it is in a document
// once per document. The copy keeps the text alive, so an address seen again is the same text.
struct NomePedido {
    QString texto;
    QByteArray utf8;    // the element's name: what comes before its attributes
    QByteArray dobrado; // the same with its letters folded
    quint64 geracao = 0; // the parse `id` and `exato` were found in
    int id = -1;
    const xmlChar *exato = nullptr;
};

NomePedido &nomePedido(const QString &tag)
{
    // Open addressing over a few neighbouring places, so that two tags read in turn never keep
    // pushing each other out; the readers ask for a few hundred names.
    constexpr size_t kLugares = 1024;
    constexpr size_t kSondagens = 8;
    thread_local std::array<NomePedido, kLugares> nomes;
    const quint64 chave = (quint64(quintptr(tag.constData())) ^ quint64(tag.size())) * 0x9E3779B97F4A7C15ull;
    const size_t inicio = size_t(chave >> 54); // the top 10 bits: 1024 places
    NomePedido *livre = nullptr;
    for (size_t i = 0; i < kSondagens; ++i) {
        NomePedido &n = nomes[(inicio + i) % kLugares];
        if (n.texto.isNull()) {
            livre = &n;
            break;
        }
        if (n.texto.constData() == tag.constData() && n.texto.size() == tag.size())
            return n;
    }
    // Every place taken by other names: the first gives way.
    NomePedido &n = livre ? *livre : nomes[inicio];
    n.texto = tag;
    n.utf8 = nomeDoElemento(tag);
    n.dobrado = n.utf8.toLower();
    n.geracao = 0;
    return n;
}

} // namespace

struct TLeitor::Arvore {
    // The text parsed (sharing Arquivo's buffer): the tree is used only while Arquivo is that text.
    QString fonte;
    xmlDocPtr doc = nullptr;
    xmlNodePtr raiz = nullptr;
    // The text had CR LF line ends, which the parse turns into LF: values get them back, as the
    // text searches gave them (and items, cut without line ends, none).
    bool crlf = false;
    bool noItem = false;
    // The element of each level, as FNivel holds its text; the current group (null: absent).
    std::array<xmlNodePtr, kNiveis> nos{};
    xmlNodePtr atual = nullptr;

    // Every element in document order: its place is its index, and its subtree ends before `fim`.
    // `_private` of an element holds its index plus one.
    struct Elemento {
        xmlNodePtr no;
        int fim;
    };
    std::vector<Elemento> elementos;
    // Each element name with its letters folded to one number, and the places of the elements of
    // each such name in document order (prefixed names are in none): the first element of a name
    // inside a group is one binary search, and an absent field costs nothing.
    QHash<NomeDobrado, int> ids;
    std::vector<std::vector<int>> lugares;

    static int lugar(xmlNodePtr no) { return int(qintptr(no->_private)) - 1; }

    // The place of the first element with folded name `id` inside the group, -1 when none.
    int primeiroNoGrupo(int id, xmlNodePtr grupo) const
    {
        if (id < 0)
            return -1;
        const int inicio = lugar(grupo);
        const std::vector<int> &l = lugares[size_t(id)];
        const auto it = std::lower_bound(l.begin(), l.end(), inicio);
        return it != l.end() && *it < elementos[size_t(inicio)].fim ? *it : -1;
    }

    // What a name the readers ask for is in this document: its folded number (-1: no element of
    // that name) and the document's own copy of it (null when it has none).
    struct Nome {
        int id = -1;
        const xmlChar *exato = nullptr;
    };
    // Each parse has its own number, so that the names resolved for it are told apart from those
    // of any other document, in any thread.
    const quint64 geracao = proximaGeracao();

    // Where the last item-th group of a level was found, so that items 1, 2, 3... cost one pass.
    struct Salto {
        xmlNodePtr fonte = nullptr;
        const xmlChar *nome = nullptr;
        int item = 0;
        size_t indice = 0; // in the name's places
    };
    std::array<Salto, kNiveis> saltos{};

    ~Arvore()
    {
        if (doc)
            xmlFreeDoc(doc);
    }

    Nome nome(const QString &tag) const
    {
        if (tag.isEmpty())
            return {};
        NomePedido &n = nomePedido(tag);
        if (n.geracao != geracao) {
            n.geracao = geracao;
            n.exato = xmlDictExists(doc->dict, xc(n.utf8), int(n.utf8.size()));
            n.id = ids.value(NomeDobrado{n.dobrado}, -1);
        }
        return {n.id, n.exato};
    }

    // What the text between the element's tags is, given back from the parse: entities, line
    // ends and CDATA markers as the text had them, child elements serialised.
    QString bruto(xmlNodePtr no) const
    {
        QByteArray texto;
        for (xmlNodePtr c = no->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE) {
                for (const xmlChar *p = c->content; p && *p; ++p) {
                    switch (*p) {
                    case '&': texto += "&amp;"; break;
                    case '<': texto += "&lt;"; break;
                    case '>': texto += "&gt;"; break;
                    case '\r': texto += "&#13;"; break;
                    case '\n': texto += crlf ? (noItem ? "" : "\r\n") : "\n"; break;
                    default: texto += char(*p);
                    }
                }
            } else if (c->type == XML_CDATA_SECTION_NODE) {
                texto += "<![CDATA[";
                texto += reinterpret_cast<const char *>(c->content);
                texto += "]]>";
            } else {
                texto += serializado(doc, c);
            }
        }
        return TrimFiscal(QString::fromUtf8(texto));
    }

    // The trimmed text of an element; `simples` when it is plain text that needs no decoding.
    QString texto(xmlNodePtr no, bool &simples) const
    {
        simples = true;
        const xmlNodePtr c = no->children;
        if (!c)
            return {};
        if (!c->next && c->type == XML_TEXT_NODE && c->content) {
            const xmlChar *s = c->content;
            qsizetype ini = 0, fim = 0;
            bool especial = false;
            for (; s[fim]; ++fim) {
                const xmlChar ch = s[fim];
                especial |= ch == '&' || ch == '<' || ch == '>' || ch == '\r' || ch == '\n';
            }
            if (!especial) {
                while (ini < fim && s[ini] <= 0x20)
                    ++ini;
                while (fim > ini && s[fim - 1] <= 0x20)
                    --fim;
                return deUtf8(s + ini, fim - ini);
            }
        }
        simples = false;
        return bruto(no);
    }

    // The trimmed bytes of the first element `tag` of the current group when its text is plain
    // (one text node): true with n 0 when there is none; false when the text needs the general read.
    bool bytesDoCampo(const QString &tag, const char *&s, qsizetype &n)
    {
        s = nullptr;
        n = 0;
        if (!atual)
            return true;
        const int campo = primeiroNoGrupo(nome(tag).id, atual);
        if (campo < 0)
            return true;
        const xmlNodePtr c = elementos[size_t(campo)].no->children;
        if (!c)
            return true;
        if (c->next || c->type != XML_TEXT_NODE || !c->content)
            return false;
        const char *p = reinterpret_cast<const char *>(c->content);
        qsizetype fim = qsizetype(qstrlen(p)), ini = 0;
        while (ini < fim && uchar(p[ini]) <= 0x20)
            ++ini;
        while (fim > ini && uchar(p[fim - 1]) <= 0x20)
            --fim;
        s = p + ini;
        n = fim - ini;
        return true;
    }

    // The first element named `nome` (exactly) from `inicio` on, inside the current group.
    xmlNodePtr primeiroChamado(xmlNodePtr inicio, const xmlChar *nomeExato) const
    {
        for (xmlNodePtr e = inicio; e && nomeExato; e = proximo(e, atual))
            if (e->name == nomeExato && semPrefixo(e))
                return e;
        return nullptr;
    }
};

bool TLeitor::CarregarArvore(TElementosLidos *lidos)
{
    DescartarArvore();
    const QByteArray bytes = Arquivo.toUtf8();
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx)
        return false;
    // Nothing from outside the text: no network, no entity expansion, no DTD loading. The text is
    // Unicode already, whatever its declaration says (old documents declare ISO-8859-1).
    xmlDocPtr doc = xmlCtxtReadMemory(ctx, bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE
                                          | XML_PARSE_COMPACT | XML_PARSE_IGNORE_ENC);
    const bool bemFormado = doc && ctx->wellFormed && ctx->errNo == 0 && xmlDocGetRootElement(doc);
    xmlFreeParserCtxt(ctx);
    if (!bemFormado) {
        if (doc)
            xmlFreeDoc(doc);
        return false;
    }
    auto arvore = std::make_shared<Arvore>();
    arvore->fonte = Arquivo;
    arvore->doc = doc;
    arvore->raiz = xmlDocGetRootElement(doc);
    arvore->crlf = Arquivo.contains(u'\r');
    // Names are the parse's own interned strings: one address is one name. Each has its place
    // among the document's names (for the record of elements) and its folded number.
    struct NumerosDoNome {
        int exato;
        int dobrado;
    };
    QHash<const xmlChar *, NumerosDoNome> porEndereco;
    std::vector<TElementosLidos::Elemento> registro;
    QStringList nomes;
    // An element takes some twenty bytes of text or more: room for all of them made at once.
    const size_t estimados = size_t(bytes.size() / 20) + 16;
    arvore->elementos.reserve(estimados);
    if (lidos)
        registro.reserve(estimados);
    std::vector<int> pilha; // the open elements' places, to close their subtrees
    for (xmlNodePtr e = arvore->raiz; e; e = proximo(e, arvore->raiz)) {
        const int lugar = int(arvore->elementos.size());
        while (!pilha.empty() && arvore->elementos[size_t(pilha.back())].no != e->parent) {
            arvore->elementos[size_t(pilha.back())].fim = lugar;
            pilha.pop_back();
        }
        arvore->elementos.push_back({e, lugar + 1});
        pilha.push_back(lugar);
        e->_private = reinterpret_cast<void *>(qintptr(lugar) + 1);
        auto it = porEndereco.constFind(e->name);
        if (it == porEndereco.cend()) {
            const QByteArray dobrado = QByteArray(reinterpret_cast<const char *>(e->name)).toLower();
            auto id = arvore->ids.constFind(NomeDobrado{dobrado});
            if (id == arvore->ids.cend()) {
                id = arvore->ids.insert(NomeDobrado{dobrado}, int(arvore->ids.size()));
                arvore->lugares.emplace_back();
            }
            it = porEndereco.insert(e->name, {int(nomes.size()), *id});
            nomes.append(QString::fromUtf8(reinterpret_cast<const char *>(e->name)));
        }
        if (lidos)
            registro.push_back({int(pilha.size()) - 1, it->exato});
        if (semPrefixo(e))
            arvore->lugares[size_t(it->dobrado)].push_back(lugar);
    }
    for (const int aberto : pilha)
        arvore->elementos[size_t(aberto)].fim = int(arvore->elementos.size());
    arvore->nos[0] = arvore->raiz;
    arvore->atual = arvore->raiz;
    if (lidos)
        *lidos = TElementosLidos::DosElementos(std::move(registro), std::move(nomes));
    FArvore.p = std::move(arvore);
    return true;
}

void TLeitor::DescartarArvore()
{
    FArvore.p.reset();
}

bool TLeitor::EmArvore() const
{
    return FArvore.p && FArvore.p->fonte.constData() == Arquivo.constData() && FArvore.p->fonte.size() == Arquivo.size();
}

QString TLeitor::grupoArvoreComoTexto()
{
    return FArvore.p->atual ? QString::fromUtf8(serializado(FArvore.p->doc, FArvore.p->atual)) : QString();
}

bool TLeitor::grupoArvore(int nivel, const QString &TagInicio, int item)
{
    Arvore &a = *FArvore.p;
    a.atual = nullptr;
    const xmlNodePtr fonte = a.nos[nivel - 1];
    const Arvore::Nome nome = a.nome(TagInicio);
    if (!fonte || !nome.exato || nome.id < 0 || item < 1)
        return false;
    // Like the text search: the item-th from the level's start, each after the end of the one
    // before it (an element inside the one before is passed over).
    const std::vector<int> &lugares = a.lugares[size_t(nome.id)];
    const int inicio = Arvore::lugar(fonte), fim = a.elementos[size_t(inicio)].fim;
    Arvore::Salto &salto = a.saltos[nivel];
    size_t i = size_t(std::lower_bound(lugares.begin(), lugares.end(), inicio) - lugares.begin());
    int achados = 0, depoisDe = inicio;
    if (salto.fonte == fonte && salto.nome == nome.exato && salto.item >= 1 && salto.item < item) {
        i = salto.indice + 1;
        achados = salto.item;
        depoisDe = a.elementos[size_t(lugares[salto.indice])].fim;
    }
    for (; i < lugares.size() && lugares[i] < fim; ++i) {
        const int l = lugares[i];
        const xmlNodePtr no = a.elementos[size_t(l)].no;
        if (no->name != nome.exato || (achados > 0 && l < depoisDe))
            continue;
        depoisDe = a.elementos[size_t(l)].fim;
        if (++achados == item) {
            salto = {fonte, nome.exato, item, i};
            a.nos[nivel] = no;
            a.atual = no;
            return true;
        }
    }
    return false;
}

QString TLeitor::textoArvore(const QString &TAG, const QString &TAGparada, bool &simples)
{
    Arvore &a = *FArvore.p;
    simples = true;
    if (!a.atual)
        return {};
    const int id = a.nome(TAG).id;
    if (id < 0)
        return {};
    const int campo = a.primeiroNoGrupo(id, a.atual);
    if (campo < 0)
        return {};
    if (!TAGparada.isEmpty()) {
        const int parada = a.primeiroNoGrupo(a.nome(TAGparada).id, a.atual);
        if (parada >= 0 && parada < campo)
            return {};
    }
    return a.texto(a.elementos[size_t(campo)].no, simples);
}

QString TLeitor::atributoArvore(const QString &Atributo, const QString &Tag)
{
    Arvore &a = *FArvore.p;
    if (!a.atual)
        return {};
    // "Reference URI=": the attribute URI of a Reference element.
    QStringView pedido = TrimFiscalView(Atributo);
    if (pedido.endsWith(u'='))
        pedido.chop(1);
    pedido = TrimFiscalView(pedido);
    const qsizetype espaco = pedido.lastIndexOf(u' ');
    const QByteArray nomeElemento = espaco < 0 ? QByteArray() : nomeDoElemento(pedido.left(espaco));
    const QByteArray nomeAtributo = pedido.mid(espaco + 1).toUtf8();
    // From the Tag's element when there is one, as the text search went on from the tag.
    xmlNodePtr inicio = a.atual;
    if (!TrimFiscalView(Tag).isEmpty()) {
        const QByteArray nomeTag = nomeDoElemento(Tag);
        if (const xmlNodePtr t = a.primeiroChamado(a.atual, xmlDictExists(a.doc->dict, xc(nomeTag), int(nomeTag.size()))))
            inicio = t;
    }
    for (xmlNodePtr e = inicio; e; e = proximo(e, a.atual)) {
        if (!nomeElemento.isEmpty() && xmlStrcmp(e->name, xc(nomeElemento)) != 0)
            continue;
        const xmlAttrPtr atributo = xmlHasProp(e, xc(nomeAtributo));
        if (!atributo)
            continue;
        // Escaped again as written (an entity reference stays a reference, never expanded here),
        // then decoded by the same rule as the text read.
        xmlChar *valor = xmlNodeListGetString(a.doc, atributo->children, 0);
        const QString texto = valor ? ReverterFiltroTextoXML(QString::fromUtf8(reinterpret_cast<const char *>(valor)))
                                    : QString();
        xmlFree(valor);
        return texto;
    }
    return {};
}

bool TLeitor::rMoeda(const QString &TAG, base::Currency &valor)
{
    const char *s = nullptr;
    qsizetype n = 0;
    if (!EmArvore() || !FArvore.p->bytesDoCampo(TAG, s, n))
        return false;
    valor = base::Currency();
    if (n == 0)
        return true;
    // Digits with an optional sign and at most four places after a '.': the value is the number
    // itself; anything else goes through the text rules.
    qsizetype i = 0;
    const bool negativo = s[0] == '-';
    if (s[0] == '-' || s[0] == '+')
        ++i;
    int64_t v = 0;
    int inteiros = 0, casas = -1;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (casas >= 0 ? ++casas > base::Currency::kDecimals : ++inteiros > 14)
                return false;
            v = v * 10 + (c - '0');
        } else if (c == '.' && casas < 0) {
            casas = 0;
        } else {
            return false;
        }
    }
    if (inteiros == 0 && casas <= 0)
        return false;
    for (int k = qMax(casas, 0); k < base::Currency::kDecimals; ++k)
        v *= 10;
    valor = base::Currency::fromRaw(negativo ? -v : v);
    return true;
}

bool TLeitor::rReal(const QString &TAG, double &valor)
{
    const char *s = nullptr;
    qsizetype n = 0;
    if (!EmArvore() || !FArvore.p->bytesDoCampo(TAG, s, n))
        return false;
    valor = 0;
    if (n == 0)
        return true;
    // Plain digits with an optional '-' and one '.' between digits; anything else goes through
    // the text rules. The nearest double, as the text conversion gives it.
    const char *fim = s + n;
    const std::from_chars_result r = std::from_chars(s, fim, valor, std::chars_format::fixed);
    bool simples = r.ec == std::errc() && r.ptr == fim && (s[0] == '-' ? n > 1 && s[1] >= '0' && s[1] <= '9' : s[0] >= '0' && s[0] <= '9');
    for (const char *p = s; simples && p < fim; ++p)
        simples = (*p >= '0' && *p <= '9') || *p == '.' || (*p == '-' && p == s);
    return simples && s[n - 1] != '.';
}

bool TLeitor::rInteiroDigitos(const QString &TAG, int &valor)
{
    const char *s = nullptr;
    qsizetype n = 0;
    if (!EmArvore() || !FArvore.p->bytesDoCampo(TAG, s, n))
        return false;
    // Every digit in order, the rest dropped; a number too large for the field reads as 0.
    qint64 v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            continue;
        v = v * 10 + (s[i] - '0');
        if (v > INT32_MAX) {
            valor = 0;
            return true;
        }
    }
    valor = int(v);
    return true;
}

bool TLeitor::contemArvore(const QString &nome)
{
    Arvore &a = *FArvore.p;
    return a.atual && a.primeiroChamado(a.atual, a.nome(nome).exato);
}

void TLeitor::itensArvore(const std::function<void(const QString &numero)> &ler)
{
    Arvore &a = *FArvore.p;
    // Items lie between the first item and the totals: a document without totals has none.
    const xmlChar *det = xmlDictExists(a.doc->dict, BAD_CAST "det", 3);
    const xmlChar *total = xmlDictExists(a.doc->dict, BAD_CAST "total", 5);
    if (!det || !total)
        return;
    std::vector<xmlNodePtr> itens;
    bool totais = false;
    for (xmlNodePtr e = a.raiz; e && !totais;) {
        totais = e->name == total && semPrefixo(e);
        if (e->name == det && semPrefixo(e) && xmlHasProp(e, BAD_CAST "nItem")) {
            itens.push_back(e);
            e = proximo(e, a.raiz, false);
        } else {
            e = proximo(e, a.raiz);
        }
    }
    if (!totais)
        return;
    for (const xmlNodePtr item : itens) {
        xmlChar *numero = xmlGetProp(item, BAD_CAST "nItem");
        const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(numero));
        xmlFree(numero);
        a.nos[0] = item;
        a.atual = item;
        a.noItem = true;
        try {
            ler(texto);
        } catch (...) {
            // The reader's error shows where it stopped.
            Arquivo = u"Item "_s + QString::fromUtf8(serializado(a.doc, item));
            throw;
        }
    }
    a.nos[0] = a.raiz;
    a.atual = a.raiz;
    a.noItem = false;
    Grupo = Arquivo;
}

} // namespace dfe
