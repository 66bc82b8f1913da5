// The summarised DANFE of the NF-e document list: one label-sized page per document, laid out
// as the DANFE manual lays out the simplified DANFE: issuer, kind, number and date, the access key
// with its Code 128, the authorisation protocol, the recipient and the document's total.
#pragma once

#include "documents/model/NFe.h"
#include "platform/report/Prepared.h"

#include <QList>

#include <memory>

namespace docprint {

class TDAZuDFeDANFeReport;

// One page per document, in the list's order.
std::shared_ptr<const report::PreparedReport> PaginasResumido(const TDAZuDFeDANFeReport &cfg,
                                                              const QList<const docfiscal::TNFe *> &notas);
// The summarised DANFE's default PDF name: the key followed by "-nfe-resumido.pdf".
QString NomePDFResumido(const docfiscal::TNFe &nfe);

} // namespace docprint
