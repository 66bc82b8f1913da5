// The taxpayer (cadastral) query of the NF-e namespace, which every document kind asks the
// states' register with.
#pragma once

#include <QString>

namespace docfiscal {

class TConsCad {
public:
    QString UF, IE, CNPJ, CPF, Versao;

    // One document of the taxpayer: the IE when given, else the CNPJ, else the CPF.
    QString GerarXML() const;
};

} // namespace docfiscal
