// Tables of a bank's return occurrence codes: the component's occurrence and the bank's description.
#pragma once

#include "platform/boleto/Titulo.h"

#include <initializer_list>

namespace boleto {

struct CodigoOcorrencia {
    const char *codigo;
    TipoOcorrencia tipo;
    const char *descricao;
};

// The occurrence of `codigo` in `tabela`; a code not in the table is kept as an unknown occurrence
// whose description names the code, so the caller can report it.
Ocorrencia ocorrenciaRetorno(std::initializer_list<CodigoOcorrencia> tabela, const QString &codigo);
// The motive codes of a rejection, two digits each, zeros and blanks left out.
QStringList motivos(const QString &campo, int tamanho = 2);

// The remittance movement code of a title's occurrence ("01" registration, "02" write-off ...);
// the CNAB 400 layouts of Bradesco and Itaú use "18" to stop a protest where CNAB 240 uses "10".
// base::Error for an occurrence that is not a remittance instruction.
QString codigoRemessa(TipoOcorrencia tipo, bool cnab400);
// The CNAB 400 document kind code of the slip's kind ("DM" -> "01"); "99" (others) when unknown.
QString codigoEspecie400(const QString &especieDoc);
// The payer's kind of registration from its document: "1" CPF (11 digits) or "2" CNPJ (14
// characters, letters allowed).
int tipoInscricao(const QString &cnpjcpf);

} // namespace boleto
