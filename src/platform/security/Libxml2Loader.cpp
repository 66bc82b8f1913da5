// libxml2 is opened on the first XML read, written or validated (platform/base/BibliotecaAdiada.h),
// not when a program starts: loading it (with liblzma) took about a millisecond of the start
// before the back office's login window, which reads no XML. These are the functions the
// programs call; the XML signature library opened later brings the same loaded copy with it, so
// the documents it signs are this library's own.
#include "platform/base/BibliotecaAdiada.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlstring.h>
#include <libxml/valid.h>

namespace {

// Stands between the program and libxml2: the functions below carry the library's own names and C
// linkage, so code written against the usual headers calls them and is passed on to the copy
// opened at run time. Every forwarder names this accessor, so whichever is called first makes the
// library object and the rest share it; the program has no opening step to call beforehand.
// xmlFree is the exception, since the headers declare it as a variable holding a function pointer,
// and it takes its own route through liberaDaBiblioteca.
const base::BibliotecaAdiada &libxml2()
{
    // Being local to the function, the object is built when control first reaches this line, and
    // C++ makes other threads arriving meanwhile wait for that one construction. The number in the
    // file name is the library's binary interface, which must agree with the headers included
    // above.
    static const base::BibliotecaAdiada biblioteca("libxml2.so.2");
    // The object has static storage, so the reference stays valid after the call and callers need
    // not copy or keep it.
    return biblioteca;
}

// In these functions 0 or a positive number is a real answer, so failure has to be negative:
// xmlSchemaValidateDoc returns 0 for a valid document, and a 0 here would pass one that was never
// checked. For xmlStrcmp, -1 reads as "different".
constexpr int kFalha = -1; // what the library's int functions return on failure

// The library frees what it hands out with the function its own xmlFree holds (which
// xmlMemSetup may change), read on each call.
void liberaDaBiblioteca(void *memoria)
{
    // The symbol is a variable, so what is looked up is its address, a pointer to a function
    // pointer. The address does not move and is looked up once; keeping the function itself here
    // would miss a later change. Calling plain xmlFree instead would come back to this same
    // function without end, because that name is the variable defined below.
    static const auto real = libxml2().funcao<xmlFreeFunc *>("xmlFree");
    // Both levels are tested: real is null when the symbol was not found, *real when the variable
    // holds no function. In either case nothing is called and the block stays allocated. A null
    // memoria is passed on as it is.
    if (real && *real)
        (*real)(memoria);
}

} // namespace

extern "C" {

// Strings the program receives from xmlGetProp, xmlNodeGetContent or xmlNodeListGetString are
// released by calling through this pointer, so they return to the allocator that made them. The
// initial value is the address of a function, a constant, so the pointer is already set when
// constructors of other static objects run.
xmlFreeFunc xmlFree = liberaDaBiblioteca;

// Each entry gives the accessor, the return type, the function name, the value for when the
// library cannot answer, the parameters and the same names as arguments. The parentheses keep the
// commas of a list inside one macro argument. Types and order must follow the libxml2 headers.
// Functions returning a pointer fall back to nullptr, and void ones use void(), an expression with
// no value. xmlBufferLength and xmlStrEqual take 0 instead of kFalha, meaning an empty buffer and
// "not equal"; -1 from xmlStrEqual would count as true.
RIDA_REPASSA(libxml2, xmlNodePtr, xmlAddChild, nullptr, (xmlNodePtr parent, xmlNodePtr cur), (parent, cur))
RIDA_REPASSA(libxml2, xmlIDPtr, xmlAddID, nullptr,
             (xmlValidCtxtPtr ctxt, xmlDocPtr doc, const xmlChar *value, xmlAttrPtr attr), (ctxt, doc, value, attr))
RIDA_REPASSA(libxml2, const xmlChar *, xmlBufferContent, nullptr, (const xmlBuffer *buf), (buf))
RIDA_REPASSA(libxml2, xmlBufferPtr, xmlBufferCreate, nullptr, (void), ())
RIDA_REPASSA(libxml2, void, xmlBufferFree, void(), (xmlBufferPtr buf), (buf))
RIDA_REPASSA(libxml2, int, xmlBufferLength, 0, (const xmlBuffer *buf), (buf))
RIDA_REPASSA(libxml2, xmlParserCtxtPtr, xmlCreatePushParserCtxt, nullptr,
             (xmlSAXHandlerPtr sax, void *user_data, const char *chunk, int size, const char *filename),
             (sax, user_data, chunk, size, filename))
RIDA_REPASSA(libxml2, xmlErrorPtr, xmlCtxtGetLastError, nullptr, (void *ctx), (ctx))
RIDA_REPASSA(libxml2, xmlDocPtr, xmlCtxtReadMemory, nullptr,
             (xmlParserCtxtPtr ctxt, const char *buffer, int size, const char *URL, const char *encoding, int options),
             (ctxt, buffer, size, URL, encoding, options))
RIDA_REPASSA(libxml2, int, xmlCtxtUseOptions, kFalha, (xmlParserCtxtPtr ctxt, int options), (ctxt, options))
RIDA_REPASSA(libxml2, const xmlChar *, xmlDictExists, nullptr, (xmlDictPtr dict, const xmlChar *name, int len),
             (dict, name, len))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlDocCopyNode, nullptr, (xmlNodePtr node, xmlDocPtr doc, int recursive),
             (node, doc, recursive))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlDocGetRootElement, nullptr, (const xmlDoc *doc), (doc))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlDocSetRootElement, nullptr, (xmlDocPtr doc, xmlNodePtr root), (doc, root))
RIDA_REPASSA(libxml2, void, xmlFreeDoc, void(), (xmlDocPtr cur), (cur))
RIDA_REPASSA(libxml2, void, xmlFreeNode, void(), (xmlNodePtr cur), (cur))
RIDA_REPASSA(libxml2, void, xmlFreeParserCtxt, void(), (xmlParserCtxtPtr ctxt), (ctxt))
RIDA_REPASSA(libxml2, xmlAttrPtr, xmlGetID, nullptr, (xmlDocPtr doc, const xmlChar *ID), (doc, ID))
RIDA_REPASSA(libxml2, xmlChar *, xmlGetProp, nullptr, (const xmlNode *node, const xmlChar *name), (node, name))
RIDA_REPASSA(libxml2, xmlAttrPtr, xmlHasProp, nullptr, (const xmlNode *node, const xmlChar *name), (node, name))
RIDA_REPASSA(libxml2, void, xmlInitParser, void(), (void), ())
RIDA_REPASSA(libxml2, xmlNodePtr, xmlNewCDataBlock, nullptr, (xmlDocPtr doc, const xmlChar *content, int len),
             (doc, content, len))
RIDA_REPASSA(libxml2, xmlDocPtr, xmlNewDoc, nullptr, (const xmlChar *version), (version))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlNewDocNode, nullptr,
             (xmlDocPtr doc, xmlNsPtr ns, const xmlChar *name, const xmlChar *content), (doc, ns, name, content))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlNewDocText, nullptr, (const xmlDoc *doc, const xmlChar *content), (doc, content))
RIDA_REPASSA(libxml2, xmlNsPtr, xmlNewNs, nullptr, (xmlNodePtr node, const xmlChar *href, const xmlChar *prefix),
             (node, href, prefix))
RIDA_REPASSA(libxml2, xmlParserCtxtPtr, xmlNewParserCtxt, nullptr, (void), ())
RIDA_REPASSA(libxml2, xmlParserInputPtr, xmlNoNetExternalEntityLoader, nullptr,
             (const char *URL, const char *ID, xmlParserCtxtPtr ctxt), (URL, ID, ctxt))
RIDA_REPASSA(libxml2, void, xmlNodeAddContent, void(), (xmlNodePtr cur, const xmlChar *content), (cur, content))
RIDA_REPASSA(libxml2, int, xmlNodeDump, kFalha,
             (xmlBufferPtr buf, xmlDocPtr doc, xmlNodePtr cur, int level, int format), (buf, doc, cur, level, format))
RIDA_REPASSA(libxml2, xmlChar *, xmlNodeGetContent, nullptr, (const xmlNode *cur), (cur))
RIDA_REPASSA(libxml2, xmlChar *, xmlNodeListGetString, nullptr, (xmlDocPtr doc, const xmlNode *list, int inLine),
             (doc, list, inLine))
RIDA_REPASSA(libxml2, int, xmlParseChunk, kFalha, (xmlParserCtxtPtr ctxt, const char *chunk, int size, int terminate),
             (ctxt, chunk, size, terminate))
RIDA_REPASSA(libxml2, xmlDocPtr, xmlReadMemory, nullptr,
             (const char *buffer, int size, const char *URL, const char *encoding, int options),
             (buffer, size, URL, encoding, options))
RIDA_REPASSA(libxml2, int, xmlReconciliateNs, kFalha, (xmlDocPtr doc, xmlNodePtr tree), (doc, tree))
RIDA_REPASSA(libxml2, xmlNodePtr, xmlReplaceNode, nullptr, (xmlNodePtr old, xmlNodePtr cur), (old, cur))
RIDA_REPASSA(libxml2, int, xmlSaveClose, kFalha, (xmlSaveCtxtPtr ctxt), (ctxt))
RIDA_REPASSA(libxml2, xmlSaveCtxtPtr, xmlSaveToBuffer, nullptr,
             (xmlBufferPtr buffer, const char *encoding, int options), (buffer, encoding, options))
RIDA_REPASSA(libxml2, long, xmlSaveTree, kFalha, (xmlSaveCtxtPtr ctxt, xmlNodePtr node), (ctxt, node))
RIDA_REPASSA(libxml2, void, xmlSchemaFree, void(), (xmlSchemaPtr schema), (schema))
RIDA_REPASSA(libxml2, void, xmlSchemaFreeParserCtxt, void(), (xmlSchemaParserCtxtPtr ctxt), (ctxt))
RIDA_REPASSA(libxml2, void, xmlSchemaFreeValidCtxt, void(), (xmlSchemaValidCtxtPtr ctxt), (ctxt))
RIDA_REPASSA(libxml2, xmlSchemaParserCtxtPtr, xmlSchemaNewParserCtxt, nullptr, (const char *URL), (URL))
RIDA_REPASSA(libxml2, xmlSchemaValidCtxtPtr, xmlSchemaNewValidCtxt, nullptr, (xmlSchemaPtr schema), (schema))
RIDA_REPASSA(libxml2, xmlSchemaPtr, xmlSchemaParse, nullptr, (xmlSchemaParserCtxtPtr ctxt), (ctxt))
RIDA_REPASSA(libxml2, void, xmlSchemaSetParserStructuredErrors, void(),
             (xmlSchemaParserCtxtPtr ctxt, xmlStructuredErrorFunc serror, void *ctx), (ctxt, serror, ctx))
RIDA_REPASSA(libxml2, void, xmlSchemaSetValidStructuredErrors, void(),
             (xmlSchemaValidCtxtPtr ctxt, xmlStructuredErrorFunc serror, void *ctx), (ctxt, serror, ctx))
RIDA_REPASSA(libxml2, int, xmlSchemaValidateDoc, kFalha, (xmlSchemaValidCtxtPtr ctxt, xmlDocPtr instance),
             (ctxt, instance))
RIDA_REPASSA(libxml2, void, xmlSetExternalEntityLoader, void(), (xmlExternalEntityLoader f), (f))
RIDA_REPASSA(libxml2, void, xmlSetNs, void(), (xmlNodePtr node, xmlNsPtr ns), (node, ns))
RIDA_REPASSA(libxml2, xmlAttrPtr, xmlSetProp, nullptr, (xmlNodePtr node, const xmlChar *name, const xmlChar *value),
             (node, name, value))
RIDA_REPASSA(libxml2, int, xmlStrEqual, 0, (const xmlChar *str1, const xmlChar *str2), (str1, str2))
RIDA_REPASSA(libxml2, int, xmlStrcmp, kFalha, (const xmlChar *str1, const xmlChar *str2), (str1, str2))

} // extern "C"
