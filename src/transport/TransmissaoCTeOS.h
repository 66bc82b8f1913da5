// The "F4 | Transmitir" action of a stored CT-e OS: a stored key that the authority already
// authorised is recorded from its answer instead of being sent again; otherwise the CT-e OS is
// built, signed and validated, its key and signed XML stored, sent to the CT-e OS reception, and
// the authorisation stored with its XML file.
#pragma once

#include "documents/cte/model/ConversaoCTe.h"

#include <QString>

namespace core {
class TDados;
}
namespace cte {
class Conhecimento;
class TDAZuCTe;
}

namespace transport {

class TdmCTe;

// The component under the CT-e OS model while it lives, back at the road CT-e model when it ends,
// also when what it guards raises: the road screens keep their own path.
class ModeloCTeOS {
public:
    explicit ModeloCTeOS(cte::TDAZuCTe &componente);
    ~ModeloCTeOS();
    ModeloCTeOS(const ModeloCTeOS &) = delete;
    ModeloCTeOS &operator=(const ModeloCTeOS &) = delete;

private:
    cte::TDAZuCTe &m_componente;
};

// Transmits the CT-e OS of CTE_MASTER row `codigo` (the current company's) and returns what the
// user is told: "CT-e Já Transmitida!" when its stored key was found authorised (stored "2" with
// protocol, the authorised XML and the date of its dhEmi), else "CTe OS transmitido com sucesso!".
// Raises "Cte não está Aberto!" for a row that is not "1", the builder's and the component's
// refusals with their texts, and a failed send as "Falha na transmissão do CTe OS!" with the
// authority's status and reason; the row then stays "1" with the key and signed XML of the build.
// Each store is one unit of work of its own.
QString TransmiteCTeOS(TdmCTe &dm, core::TDados &dados, int codigo);

// The authorisation of a CT-e OS onto row `codigo` in one unit of work: status "2", its key,
// protocol and authorised XML, the date and time of its dhEmi; then its XML file in the CT-e folder.
void GravaAutorizacaoCTeOS(core::TDados &dados, int codigo, cte::Conhecimento &c);

} // namespace transport
