#include "engine/core/run_state.h"

namespace tarvelin {

RunState::~RunState() { CloseFiles(*this); }

void FreeMemory(RunState& st) {
  st.prot.release();
  st.names.release();
  st.leaf_names.release();
  st.base_prob.release();
  st.best_prob.release();
  st.best_base.release();
  st.wts.release();
  st.temp.release();
  st.gaps.release();
  st.window_prob.release();
  st.w_gap.release();
  st.index_w.release();
  st.best_prot.release();
}

void closeStream(std::FILE*& stream) {
  if (stream != nullptr) {
    std::fclose(stream);
    stream = nullptr;
  }
}

void closeStream(ByteSource*& source) {
  delete source;
  source = nullptr;
}

void CloseFiles(RunState& st) {
  closeStream(st.fin);
  st.fout.close();
}

}  // namespace tarvelin
