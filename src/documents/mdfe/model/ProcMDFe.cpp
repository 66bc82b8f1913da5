// The MDF-e's form of the authorised-document wrapper.
#include "documents/mdfe/model/ProcMDFe.h"

namespace mdfe {

using namespace Qt::StringLiterals;

TProcMDFe::TProcMDFe(const QString &Versao)
    : TProcDFe(Versao, u"xmlns=\"http://www.portalfiscal.inf.br/mdfe\""_s, u"mdfeProc"_s, u"MDFe"_s,
               {u"MDFe"_s, u"MDFe"_s, u"Numero da chave do MDFe"_s, true})
{
}

} // namespace mdfe
