// The references of the document benchmarks: libxml2 doing a writer's and a reader's work on the
// same document in the same process, building the tree node by node and serialising it, and
// parsing the text into a tree.
#pragma once

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace referenciaxml {

// The elements, attributes and texts under `origem` built again, node by node, under `pai` (the
// root when `pai` is null).
inline void copiaNo(xmlNodePtr origem, xmlDocPtr doc, xmlNodePtr pai)
{
    for (xmlNodePtr n = origem; n; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            xmlAddChild(pai, xmlNewDocText(doc, n->content));
        } else if (n->type == XML_ELEMENT_NODE) {
            xmlNodePtr novo = xmlNewDocNode(doc, nullptr, n->name, nullptr);
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                xmlNewProp(novo, a->name, a->children ? a->children->content : BAD_CAST "");
            if (pai)
                xmlAddChild(pai, novo);
            else
                xmlDocSetRootElement(doc, novo);
            copiaNo(n->children, doc, novo);
        }
    }
}

// The writing reference: the tree of the written document (taken once from a parse) built and
// serialised at every step.
inline void escrever(benchmark::State &state, const QString &escrito)
{
    const QByteArray bytes = escrito.toUtf8();
    xmlDocPtr modelo = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE);
    for (auto _ : state) {
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        copiaNo(xmlDocGetRootElement(modelo), doc, nullptr);
        xmlChar *saida = nullptr;
        int tamanho = 0;
        xmlDocDumpMemoryEnc(doc, &saida, &tamanho, "UTF-8");
        benchmark::DoNotOptimize(tamanho);
        xmlFree(saida);
        xmlFreeDoc(doc);
    }
    xmlFreeDoc(modelo);
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The reading reference: the text the reader gets parsed into a tree (its conversion to UTF-8
// counted too).
inline void ler(benchmark::State &state, const QString &xml)
{
    for (auto _ : state) {
        const QByteArray bytes = xml.toUtf8();
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace referenciaxml
