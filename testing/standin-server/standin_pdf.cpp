/*
 * Assembles a small PDF in memory, noting where each object starts so that the cross-reference
 * table and startxref can give exact byte offsets.
 */
#include "standin_pdf.h"

#include <array>
#include <cstdio>
#include <vector>

namespace vq::standin {

std::string one_page_pdf() {
    const std::array<std::string, 3> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref_at = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        std::array<char, 32> entry{};
        // A cross-reference entry must be exactly 20 bytes, so the space before the newline
        // counts. The first object follows the 9-byte header line and gets 0000000009.
        std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offset);
        pdf += entry.data();
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref_at) + "\n%%EOF\n";
    return pdf;
}

}  // namespace vq::standin
