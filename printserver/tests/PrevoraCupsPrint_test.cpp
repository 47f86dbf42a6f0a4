// Printing through a CUPS scheduler of the test program's own (its queue
// records the jobs): a page list with the first page from its own bin
// becomes two jobs, the first one page from that bin, the rest from the
// normal bin.
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/testing/CupsEnvironment.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using namespace prevora;

// The attribute of each job of the test queue titled title, oldest first.
std::vector<std::string> attributeOfJobs(const std::string& title, const char* attribute)
{
    // The query covers finished jobs as well as waiting ones, and jobs of other users too (the 0),
    // since a short job may be done before this call looks.
    std::vector<int> ids;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, print::testing::testQueue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        if (title == jobs[i].title)
            ids.push_back(jobs[i].id);
    cupsFreeJobs(n, jobs);
    // Job ids grow as jobs are submitted, so ascending ids mean oldest first. The tests compare
    // the result position by position and rely on that order.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> out;
    for (int id : ids) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        // cupsDoRequest frees the request itself, so just the response is deleted below.
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        // A job without the attribute still adds an entry, so the size of the result equals the
        // number of jobs with this title.
        std::string source = "(none)";
        if (ipp_attribute_t* a = ippFindAttribute(response, attribute, IPP_TAG_ZERO)) {
            char value[256];
            ippAttributeString(a, value, sizeof value);
            source = value;
        }
        ippDelete(response);
        out.push_back(source);
    }
    return out;
}

std::vector<std::string> sourcesOfJobs(const std::string& title) { return attributeOfJobs(title, "media-source"); }

TEST(PrevoraCups, PageListWithAFirstPageBinBecomesTwoJobsFromTheirBins)
{
    NEED_PRIVATE_CUPS();
    preview::PreviewControl& c = PreviewCtl();
    c.killDoc();
    ASSERT_TRUE(c.setDevice(print::testing::testQueue));
    PrevoraDocState().DocOpen = false;
    auto p = PrevoraCls::create();
    p->setDocName("Seitenliste");
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "Liste", "H"));
    for (int i = 1; i <= 6; ++i) {
        if (i > 1)
            p->NewPage();
        p->text(0, "Seite " + std::to_string(i));
    }
    p->EndDoc();
    c.setPaperBin(1); // the upper tray for the document
    // Page 2 goes out alone from bin 2, then pages 3 and 4 follow from bin 1. The queue records
    // this as "bottom" for the older job and "top" for the newer one.
    PrintPageList("2-4", true, 2);
    EXPECT_EQ(sourcesOfJobs("Seitenliste"), (std::vector<std::string>{"bottom", "top"}));
    // A page list the syntax refuses prints nothing.
    PrintPageList("5--,,", true, 2);
    // The two jobs of the first call are still listed, so a job from the refused list would raise
    // the count above 2.
    EXPECT_EQ(sourcesOfJobs("Seitenliste").size(), 2u);
    p->Quit();
    c.killDoc();
    c.setDevice(print::pdfPrinterName);
}

TEST(PrevoraCups, DuplexCollationAndColourOfThePrintDialogReachTheJob)
{
    NEED_PRIVATE_CUPS();
    preview::PreviewControl& c = PreviewCtl();
    c.killDoc();
    ASSERT_TRUE(c.setDevice(print::testing::testQueue));
    PrevoraDocState().DocOpen = false;
    auto p = PrevoraCls::create();
    p->setDocName("Beidseitig");
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "Liste", "H"));
    p->text(0, "Seite 1");
    p->NewPage();
    p->text(0, "Seite 2");
    p->EndDoc();
    SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord& rec) {
        rec.copies = 2;
        rec.duplex = 2;
        rec.collate = 1;
        rec.colorMode = 1;
        rec.fieldMask = 0x100 | 0x1000 | 0x8000 | 0x800;
        return 1;
    });
    EXPECT_EQ(PrintDocument(PREV_MODE_BILDSCHIRM), 1);
    SetPrintDialog(nullptr);
    // Comparing with a list of one entry also proves that the two copies travel as a single job.
    // Duplex 2 arrives as the long edge, colour mode 1 as monochrome.
    EXPECT_EQ(attributeOfJobs("Beidseitig", "sides"), std::vector<std::string>{"two-sided-long-edge"});
    EXPECT_EQ(attributeOfJobs("Beidseitig", "print-color-mode"), std::vector<std::string>{"monochrome"});
    EXPECT_EQ(attributeOfJobs("Beidseitig", "multiple-document-handling"),
              std::vector<std::string>{"separate-documents-collated-copies"});
    // The preview control is shared by the tests, so the printer choice, the copies and the device
    // are put back for the next one.
    c.printerChoice = {};
    c.setCopies(1);
    p->Quit();
    c.killDoc();
    c.setDevice(print::pdfPrinterName);
}

} // namespace
