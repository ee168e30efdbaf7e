// Run by MuPDF (`mutool run page-links.mupdf.js FILE PAGE`), not by Node: prints where the
// links of page PAGE (from 1) lead, as a JSON list (`#page=N…` for a place in the file).
var links = new Document(scriptArgs[0]).loadPage(parseInt(scriptArgs[1], 10) - 1).getLinks();
var out = [];
for (var i = 0; i < links.length; i++) out.push(links[i].getURI ? links[i].getURI() : links[i].uri);
print(JSON.stringify(out));
